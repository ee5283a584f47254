#pragma once

// A picture's size in pixels (for a sheet: one image), with the hit radius derived from it.
class Size
{
  public:
    Size(int widthPixels, int heightPixels);

    int width;
    int height;
    // sqrt(height^2 + width^2) in single precision.
    float diagonal;
    // Half the diagonal: the hit radius of a body with this picture.
    float radius;
};
