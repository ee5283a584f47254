#pragma once

// How often text has been rasterised, so tests can tell that a cached string is drawn without
// rasterising it again (no SDL types: tests include it without the media libraries' headers).
namespace platform::internal
{

// Strings rasterised since the process started.
int textRasterisationCount();

} // namespace platform::internal
