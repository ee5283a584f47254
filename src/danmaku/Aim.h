#pragma once

// 2*pi in single precision: angles are kept in turns and converted only for sin, cos and drawing.
constexpr float kTwoPi = 6.2831855f;

// The direction in turns from (fromX, fromY) to (toX, toY), in (-0.5, 0.5].
float aimAngle(float fromX, float fromY, float toX, float toY);
