#pragma once

// The direction in turns from (fromX, fromY) to (toX, toY), in (-0.5, 0.5].
float aimAngle(float fromX, float fromY, float toX, float toY);
