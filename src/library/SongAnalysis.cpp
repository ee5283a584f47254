#include "library/SongAnalysis.h"

#include <filesystem>
#include <system_error>

#include "library/BandActivity.h"
#include "library/SongFormat.h"
#include "platform/audio/Loudness.h"
#include "platform/system/Files.h"

namespace
{

SongFacts unreadable(std::string reason, std::string format)
{
    SongFacts facts;
    facts.unreadableReason = std::move(reason);
    facts.format = std::move(format);
    return facts;
}

} // namespace

const char* const SongAnalysis::kUndecodable = "音声として読み取れません";

SongFacts SongAnalysis::analyse(const std::string& path)
{
    const std::string resolved = platform::ResolvePath(path);
    SongFormat format = SongFormat::guess(resolved);
    std::error_code error;
    const auto status = std::filesystem::status(resolved, error);
    if (!std::filesystem::exists(status))
        return unreadable("ファイルが見つかりません", format.name);
    if (!std::filesystem::is_regular_file(status))
        return unreadable("通常のファイルではありません", format.name);
    if (std::filesystem::file_size(resolved, error) == 0)
        return unreadable("ファイルが空です", format.name);
    const auto song = platform::decodeAudioFile(resolved);
    if (!song)
        return unreadable(kUndecodable, format.name);

    SongFacts facts;
    facts.readable = true;
    facts.format = std::move(format.name);
    facts.frames = song->frames();
    facts.sampleRate = song->sampleRate;
    // When the header does not say, the decoder's output (stereo) is what the game has.
    facts.channels = format.channels > 0 ? format.channels : 2;
    const platform::Loudness loudness = platform::measureLoudness(*song);
    facts.loudnessLufs = loudness.integratedLufs;
    facts.peak = loudness.samplePeak;
    facts.bandActivity = BandActivity(*song).strip();
    return facts;
}
