/*
 * Judges answer true when the order paired with them may act.
 */
#include "object/Judges.h"

bool JudgeNone::run(const std::shared_ptr<Object>&)
{
    return true;
}

JudgeAfterTime::JudgeAfterTime(int frames) : limit(frames) {}

bool JudgeAfterTime::run(const std::shared_ptr<Object>&)
{
    // Counting from -1, a limit of 3 refuses four updates, then allows every later one.
    if (counter >= limit)
        return true;
    ++counter;
    return false;
}
