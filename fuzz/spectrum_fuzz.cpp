// Fuzzes the spectrum call's arguments on small decoded songs: which song, the channel, the sample
// position, the window length and the output length all come from the input. A call that succeeds
// fills every entry with a finite amplitude; a call that fails leaves the buffer untouched.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "support/AudioFixtures.h"

namespace
{

// Songs shorter than the smallest window, a little longer, and longer than the largest window.
std::vector<int> softSounds;

template <typename T> T take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    const std::size_t count = std::min(size, sizeof value);
    std::memcpy(&value, data, count);
    data += count;
    size -= count;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::RunOptions options;
    options.headless = true;
    platform::Configure(options);
    if (platform::Init() != 0)
        std::abort();
    fixtures::TempFolder folder;
    for (long long frames : {100LL, 1000LL, 40000LL}) {
        const auto path = folder / ("song" + std::to_string(frames) + ".wav");
        fixtures::writeWav(path, fixtures::tone(frames, 2, 44100, 1000.0, 0.5));
        softSounds.push_back(platform::LoadSoftSound(path.string()));
        if (softSounds.back() == -1)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto choice = take<std::uint8_t>(data, size);
    const auto channel = take<std::int8_t>(data, size);
    const auto position = take<std::int64_t>(data, size);
    const auto sampleNum = take<std::int32_t>(data, size);
    const auto length = take<std::int16_t>(data, size);
    // Any handle at all, now and then one that is not a soft sound.
    const int softSound = choice < 240 ? softSounds[choice % softSounds.size()] : static_cast<int>(position);

    constexpr float kUntouched = -7.0f;
    std::vector<float> buffer(static_cast<std::size_t>(std::max<int>(length, 0)) + 1, kUntouched);
    const int result =
        platform::GetFFTVibrationSoftSound(softSound, channel, position, sampleNum, buffer.data(), length);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const bool written = result == 0 && static_cast<int>(i) < length;
        if (written ? !std::isfinite(buffer[i]) || buffer[i] < 0.0f : buffer[i] != kUntouched)
            std::abort();
    }
    return 0;
}
