#include "library/SongAnalysis.h"

#include <exception>
#include <filesystem>

#include "library/BandFirings.h"
#include "library/SongDamage.h"
#include "library/SongFileName.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Loudness.h"
#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"

namespace
{

SongFacts unreadable(std::string reason, std::string format)
{
    SongFacts facts;
    facts.unreadableReason = std::move(reason);
    facts.format = std::move(format);
    return facts;
}

// Why the file's head was refused, in the game's language.
std::string reasonFor(const platform::AudioFileInfo& head)
{
    switch (head.refusal) {
    case platform::AudioRefusal::missing:
        return "ファイルが見つかりません";
    case platform::AudioRefusal::notPlainFile:
        return "通常のファイルではありません";
    case platform::AudioRefusal::empty:
        return "ファイルが空です";
    case platform::AudioRefusal::notPermitted:
        return "読み取りが許可されていません";
    case platform::AudioRefusal::inUse:
        return "ほかのプログラムが使用中です";
    case platform::AudioRefusal::sampleRate:
        return "サンプリング周波数 " + std::to_string(head.sampleRate) + " Hz には対応していません";
    default:
        return SongAnalysis::kUndecodable;
    }
}

std::optional<SongFacts> factsOf(const std::string& resolved, std::string format, const std::stop_token& stop)
{
    const platform::AudioFileInfo head = platform::probeAudioFile(resolved);
    if (!head.format.empty())
        format = head.format;
    if (!head.readable) {
        SongFacts facts = unreadable(reasonFor(head), format);
        facts.mayPass = head.refusal == platform::AudioRefusal::inUse ||
                        head.refusal == platform::AudioRefusal::notPermitted;
        return facts;
    }
    const auto song = platform::decodeAudioFile(resolved, stop);
    if (stop.stop_requested())
        return std::nullopt;
    if (!song)
        return unreadable(SongAnalysis::kUndecodable, format);
    if (SongDamage::tooLittleToPlay(*song))
        return unreadable(SongDamage::reason(song->damage), format);

    SongFacts facts;
    facts.readable = true;
    facts.damage = SongDamage::reason(song->damage);
    facts.format = std::move(format);
    facts.frames = song->frames();
    facts.sampleRate = song->sampleRate;
    // When the header does not say, the decoder's output (stereo) is what the game has.
    facts.channels = head.channels > 0 ? head.channels : 2;
    const platform::Loudness loudness = platform::measureLoudness(*song, stop);
    facts.loudnessLufs = loudness.integratedLufs;
    facts.peak = loudness.samplePeak;
    facts.bandFirings = BandFirings::of(*song, stop);
    if (stop.stop_requested())
        return std::nullopt;
    return facts;
}

} // namespace

const char* const SongAnalysis::kUndecodable = "音声として読み取れません";

SongFacts SongAnalysis::analyse(const std::string& path)
{
    return *analyse(path, std::stop_token{});
}

std::optional<SongFacts> SongAnalysis::analyse(const std::string& path, const std::stop_token& stop)
{
    const std::string resolved = platform::ResolvePath(path);
    // A song's format is what its head says; a file whose head names none (or that is not read, being no
    // plain file) goes by its extension.
    const auto named =
        SongFileName::parse(platform::Utf8FromPath(platform::PathFromUtf8(resolved).filename()));
    const std::string format = named ? named->format : std::string();
    // One song's failure, whatever it is (memory for a song too long to hold, say), is that song's alone.
    try {
        return factsOf(resolved, format, stop);
    } catch (const std::exception&) {
        return unreadable(kUndecodable, format);
    }
}
