#pragma once

// A segment in a picture's pixel coordinates (origin top left); the outline scan makes horizontal ones.
struct LineSegment {
    int x1;
    int y1;
    int x2;
    int y2;
};
