// The replay reader on arbitrary bytes: it must answer a replay or a reason, never crash, read out of
// bounds or allocate beyond what the bytes can describe; a replay it accepts must encode back to bytes it
// reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto replay = replay::decode(data, size, &error);
    if (!replay) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (replay->inputs.size() > replay::kMaxFrames)
        std::abort();
    const auto bytes = replay::encode(*replay);
    const auto again = replay::decode(bytes.data(), bytes.size(), &error);
    if (!again || again->inputs.size() != replay->inputs.size() || again->checkpoints != replay->checkpoints)
        std::abort();
    for (std::size_t i = 0; i < again->inputs.size(); ++i)
        if (again->inputs[i].pad.counts != replay->inputs[i].pad.counts ||
            again->inputs[i].songPosition != replay->inputs[i].songPosition)
            std::abort();
    return 0;
}
