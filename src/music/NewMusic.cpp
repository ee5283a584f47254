#include "music/NewMusic.h"

#include "settings/Settings.h"

#include <algorithm>

#include "library/SongCache.h"
#include "library/SongFolders.h"
#include "music/LoadedSong.h"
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
    LoadedSong::getInstance().load(getMusicData(number)->path(), knownLoudness(number));
}

bool NewMusic::prepareMusic(int number)
{
    return LoadedSong::getInstance().prepare(getMusicData(number)->path(), knownLoudness(number).has_value());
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
    LoadedSong::getInstance().dropPrepared();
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
