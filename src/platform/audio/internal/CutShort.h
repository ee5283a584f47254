#pragma once

#include <cstdint>
#include <cstdio>

namespace platform
{

// The containers whose own structure tells where their samples should end.
enum class Framing { riff, ogg };

// Whether a file of `size` bytes ends before its structure says it does, read from its head or tail without
// decoding: a RIFF (or RIFX) data chunk claiming more bytes than follow it, or an Ogg file whose last page
// is cut off or lacks the end-of-stream flag. A data size of 0 or 0xFFFFFFFF claims nothing: recorders
// that stream write it for a length they did not know. The file's position is left anywhere.
bool endsBeforeItsFraming(std::FILE* file, std::int64_t size, Framing framing);

} // namespace platform
