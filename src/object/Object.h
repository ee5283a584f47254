#pragma once

#include <memory>
#include <vector>

class ObjectOrder;

// 2π in single precision: angles are kept in turns and become radians only when handed to sin, cos or
// the platform.
constexpr float kTwoPi = 6.2831855f;

// Base of every drawn sprite: position, motion, drawing state and the scheduled orders that change them.
// Always owned by a shared pointer, so that it can hand one to itself for its orders.
class Object : public std::enable_shared_from_this<Object>
{
  public:
    Object();
    virtual ~Object();

    // Runs the order list once: every entry whose judge allows it acts, in list order; entries whose order
    // has finished are removed at once, so the next entry still runs in this call. Callers ignore the answer.
    bool runOrders();
    // Back to the inactive default state; the order list is emptied without releasing its storage.
    void clear();

    // Centre on the logical screen (y grows downwards).
    float x = 0.0f;
    float y = 0.0f;
    // Rotation centre inside the image, from its top-left corner.
    float centerX = 0.0f;
    float centerY = 0.0f;
    // Pixels per frame along angle.
    float speed = 0.0f;
    // Direction of motion in turns: 0 right, 0.25 down.
    double angle = 0.0;
    // Rotation of the sprite in turns.
    double drawAngle = 0.0;
    double exRate = 0.0;
    int width = 0;
    int height = 0;
    int blendMode = 0;
    int blendParam = 255;
    // Frames since (re)activation; -1 right after it.
    int frameCount = -1;
    bool alive = false;
    // A bullet that survives touching the player.
    bool indestructible = false;
    std::vector<std::shared_ptr<ObjectOrder>> orders;
};
