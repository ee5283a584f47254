#include "library/SongAnalysis.h"

#include <filesystem>
#include <system_error>

#include "library/BandFirings.h"
#include "library/SongFileName.h"
#include "platform/audio/AudioStream.h"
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
    // A song's format is what its head says; a file whose head names none (or that is not read, being no
    // plain file) goes by its extension.
    const auto named = SongFileName::parse(std::filesystem::path(resolved).filename().string());
    std::string format = named ? named->format : std::string();
    std::error_code error;
    const auto status = std::filesystem::status(resolved, error);
    if (!std::filesystem::exists(status))
        return unreadable("ファイルが見つかりません", format);
    if (!std::filesystem::is_regular_file(status))
        return unreadable("通常のファイルではありません", format);
    if (std::filesystem::file_size(resolved, error) == 0)
        return unreadable("ファイルが空です", format);
    const platform::AudioFileInfo head = platform::probeAudioFile(resolved);
    if (!head.format.empty())
        format = head.format;
    const auto song = platform::decodeAudioFile(resolved);
    if (!song)
        return unreadable(kUndecodable, format);

    SongFacts facts;
    facts.readable = true;
    facts.format = std::move(format);
    facts.frames = song->frames();
    facts.sampleRate = song->sampleRate;
    // When the header does not say, the decoder's output (stereo) is what the game has.
    facts.channels = head.channels > 0 ? head.channels : 2;
    const platform::Loudness loudness = platform::measureLoudness(*song);
    facts.loudnessLufs = loudness.integratedLufs;
    facts.peak = loudness.samplePeak;
    facts.bandFirings = BandFirings::of(*song);
    return facts;
}
