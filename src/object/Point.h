#pragma once

// An integer position on the logical screen.
struct Point {
    int x = 0;
    int y = 0;
};
