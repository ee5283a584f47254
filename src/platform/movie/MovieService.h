#pragma once

#include <memory>
#include <string_view>

#include "platform/video/MovieSource.h"

// The movie service's face to the frame core.
namespace platform::internal
{

// Null when the file is missing or not a Theora movie.
std::unique_ptr<MovieSource> openMovie(std::string_view path);

} // namespace platform::internal
