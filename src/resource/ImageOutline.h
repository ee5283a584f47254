#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "resource/LineSegment.h"

// The horizontal runs of well-opaque pixels (alpha above 200) of a picture, row by row from the top and
// left to right. With divisionCount d the picture is d images side by side and only the first is scanned.
// Single-pixel runs are dropped; an unreadable file gives no runs.
std::vector<std::shared_ptr<LineSegment>> scanOpaqueRuns(std::string_view path, int divisionCount);
