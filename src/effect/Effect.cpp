/*
 * Gives a new effect the cleared state that spawning builds on.
 */
#include "effect/Effect.h"

Effect::Effect()
{
    clear();
}
