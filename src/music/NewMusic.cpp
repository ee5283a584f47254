#include "music/NewMusic.h"

#include "settings/Settings.h"

#include <algorithm>
#include <chrono>

#include "library/SongCache.h"
#include "library/SongFolders.h"
#include "platform/audio/LoudnessGain.h"
#include "platform/audio/Sound.h"
#include "platform/frame/DebugLog.h"
#include "platform/system/Runtime.h"

namespace
{

std::vector<std::string> foldersMadeReady()
{
    SongFolders::makePlayerFolder();
    // The music folders of the settings read at start: the settings file is read once.
    return SongFolders::list(Settings::current().musicFolders);
}

} // namespace

// Headless, the wheel waits for every analysis (see takeChange), so the worker runs at the game's priority.
NewMusic::NewMusic()
    : library_(foldersMadeReady()),
      feed_(SongCache::defaultPath(),
            platform::IsHeadless() ? AnalysisWorker::Priority::normal : AnalysisWorker::Priority::idle)
{
    feed_.learn(library_);
    rebuildList();
    if (songCount == 0)
        platform::printfDx("音楽が読み込まれていません");
}

void NewMusic::rebuildList()
{
    musicList.clear();
    for (const ScannedSong& song : library_.songs())
        musicList.push_back(std::make_shared<MusicData>(static_cast<int>(musicList.size()), song.name,
                                                        song.path, static_cast<std::uint64_t>(song.size)));
    songCount = static_cast<int>(musicList.size());
}

std::shared_ptr<MusicData> NewMusic::getMusicData(int number) const
{
    return musicList.at(static_cast<std::size_t>(number));
}

void NewMusic::loadMusic(int number)
{
    std::optional<platform::Loudness> loudness = knownLoudness(number);
    if (preparedNumber == number) {
        // Any call on the handle waits for a decode still running; a failed decode leaves no handle behind.
        softSoundHandle = platform::GetSoftSoundSampleNum(preparedSoftSound) >= 0 ? preparedSoftSound : -1;
        if (preparedLoudness.valid() && !loudness)
            loudness = preparedLoudness.get();
        preparedSoftSound = -1;
        dropPrepared();
    } else {
        softSoundHandle = platform::LoadSoftSound(getMusicData(number)->path());
    }
    if (!loudness) {
        if (const auto samples = platform::softSoundBuffer(softSoundHandle))
            loudness = platform::measureLoudness(*samples);
    }
    soundHandle = platform::LoadSoundMemFromSoftSound(softSoundHandle, 3);
    platform::SetMusicFlagSoundMem(true, soundHandle);
    if (loudness)
        platform::SetLoudnessGainSoundMem(platform::LoudnessGain(loudness->integratedLufs,
                                                                 loudness->samplePeak,
                                                                 Settings::current().loudnessTargetLufs),
                                          soundHandle);
}

bool NewMusic::prepareMusic(int number)
{
    if (preparedNumber != number) {
        dropPrepared();
        platform::SetUseASyncLoadFlag(true);
        preparedSoftSound = platform::LoadSoftSound(getMusicData(number)->path());
        platform::SetUseASyncLoadFlag(false);
        preparedNumber = number;
    }
    if (platform::CheckHandleASyncLoad(preparedSoftSound) == 1)
        return false;
    if (!preparedLoudness.valid() && !knownLoudness(number)) {
        if (auto samples = platform::softSoundBuffer(preparedSoftSound))
            preparedLoudness = std::async(std::launch::async, [samples = std::move(samples)] {
                return platform::measureLoudness(*samples);
            });
    }
    return !preparedLoudness.valid() || platform::IsHeadless() ||
           preparedLoudness.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void NewMusic::dropPrepared()
{
    if (preparedSoftSound != -1)
        platform::DeleteSoftSound(preparedSoftSound);
    preparedNumber = -1;
    preparedSoftSound = -1;
    // A measure still running is waited for here (a few tenths of a second at most); this happens only
    // when the wheel's list changes under a song prepared and never played.
    preparedLoudness = {};
}

std::optional<platform::Loudness> NewMusic::knownLoudness(int number) const
{
    const SongFacts* known = facts(number);
    if (!known || !known->readable)
        return std::nullopt;
    return platform::Loudness{known->loudnessLufs, known->peak};
}

float NewMusic::loudnessGain(int number) const
{
    const auto loudness = knownLoudness(number);
    return loudness ? platform::LoudnessGain(loudness->integratedLufs, loudness->samplePeak,
                                             Settings::current().loudnessTargetLufs)
                    : 1.0f;
}

bool NewMusic::refresh(int* followed)
{
    return takeChange(library_.refresh(), followed);
}

bool NewMusic::rescan(int* followed)
{
    return takeChange(library_.rescan(), followed);
}

bool NewMusic::catchUp(int* followed)
{
    return takeChange(library_.catchUp(), followed);
}

bool NewMusic::takeChange(bool changed, int* followed)
{
    // A file rewritten in place leaves the list as it was but its facts gone.
    feed_.learn(library_);
    // Headless, the wheel shows the same plates in the same frame every run: facts come in as soon as
    // the songs are listed, the frame waiting for their analysis.
    if (platform::IsHeadless())
        feed_.finish(library_);
    else
        feed_.poll(library_);
    if (!changed)
        return false;
    const std::string path = *followed >= 0 && *followed < songCount ? musicList[*followed]->path() : "";
    rebuildList();
    const auto found = std::find_if(musicList.begin(), musicList.end(),
                                    [&](const auto& song) { return song->path() == path; });
    *followed = found == musicList.end() ? -1 : static_cast<int>(found - musicList.begin());
    // A decode started ahead belongs to a number that may now name another song.
    dropPrepared();
    return true;
}

const SongFacts* NewMusic::facts(int number) const
{
    return number >= 0 && number < songCount ? library_.facts(musicList[number]->path()) : nullptr;
}

bool NewMusic::unreadable(int number) const
{
    const SongFacts* known = facts(number);
    return known && !known->readable;
}

void NewMusic::markUnreadable(int number, const std::string& reason)
{
    SongFacts known = facts(number) ? *facts(number) : SongFacts{};
    known.readable = false;
    known.unreadableReason = reason;
    library_.setFacts(getMusicData(number)->path(), std::move(known));
}
