/*
 * Turns a volley's shape into single pool shots; bullets that find no free slot are dropped.
 */
#include "danmaku/Volley.h"

#include "danmaku/Shot.h"

Bullet* fireStyled(Shot& shot, float angle, float x, float y, const BulletStyle& style)
{
    return shot.fire(angle, x, y, style.speed, style.sheet, style.colour, style.tag, style.band);
}

void fireFan(Shot& shot, int count, float width, float aim, float x, float y, const BulletStyle& style)
{
    // Needs a count of at least 2, since 1 would divide zero by zero.
    const float last = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
        fireStyled(shot, aim + (static_cast<float>(i) / last - 0.5f) * width, x, y, style);
}
