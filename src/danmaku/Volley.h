#pragma once

class Bullet;
class Shot;

// The bullet sheets the patterns fire.
constexpr int kSmallSheet = 0;
constexpr int kBarrierSheet = 1;
constexpr int kLargeSheet = 10;
constexpr int kSphereSheet = 11;

// How the bullets of one volley look and fly.
struct BulletStyle {
    float speed;
    int sheet;
    int colour;
    int tag;
    int band;
};

// Fires a fan of `count` bullets `width` turns wide centred on `aim` from (x, y): bullet i flies at
// aim + (i / (count - 1) - 0.5) * width, in single precision. A width of (count - 1) / count closes the
// fan into a ring with one bullet on the aim.
void fireFan(Shot& shot, int count, float width, float aim, float x, float y, const BulletStyle& style);

// Fires one bullet in this style; null when the pool is full.
Bullet* fireStyled(Shot& shot, float angle, float x, float y, const BulletStyle& style);
