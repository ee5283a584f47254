#include "music/NewMusic.h"

#include <algorithm>

#include "library/SongCache.h"
#include "library/SongFolders.h"
#include "platform/audio/Sound.h"
#include "platform/frame/DebugLog.h"

namespace
{

std::vector<std::string> foldersMadeReady()
{
    SongFolders::makePlayerFolder();
    return SongFolders::list();
}

} // namespace

NewMusic::NewMusic() : library_(foldersMadeReady()), feed_(SongCache::defaultPath())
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
        musicList.push_back(std::make_shared<MusicData>(static_cast<int>(musicList.size()), song.name, song.path));
    songCount = static_cast<int>(musicList.size());
}

std::shared_ptr<MusicData> NewMusic::getMusicData(int number) const
{
    return musicList.at(static_cast<std::size_t>(number));
}

void NewMusic::loadMusic(int number)
{
    if (preparedNumber == number) {
        // Any call on the handle waits for a decode still running; a failed decode leaves no handle behind.
        softSoundHandle = platform::GetSoftSoundSampleNum(preparedSoftSound) >= 0 ? preparedSoftSound : -1;
        preparedNumber = -1;
        preparedSoftSound = -1;
    } else {
        softSoundHandle = platform::LoadSoftSound(getMusicData(number)->path());
    }
    soundHandle = platform::LoadSoundMemFromSoftSound(softSoundHandle, 3);
}

bool NewMusic::prepareMusic(int number)
{
    if (preparedNumber != number) {
        if (preparedSoftSound != -1)
            platform::DeleteSoftSound(preparedSoftSound);
        platform::SetUseASyncLoadFlag(true);
        preparedSoftSound = platform::LoadSoftSound(getMusicData(number)->path());
        platform::SetUseASyncLoadFlag(false);
        preparedNumber = number;
    }
    return platform::CheckHandleASyncLoad(preparedSoftSound) != 1;
}

bool NewMusic::refresh(int* followed)
{
    feed_.poll(library_);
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
    if (!changed)
        return false;
    const std::string path = *followed >= 0 && *followed < songCount ? musicList[*followed]->path() : "";
    rebuildList();
    const auto found = std::find_if(musicList.begin(), musicList.end(),
                                    [&](const auto& song) { return song->path() == path; });
    *followed = found == musicList.end() ? -1 : static_cast<int>(found - musicList.begin());
    // A decode started ahead belongs to a number that may now name another song.
    if (preparedSoftSound != -1)
        platform::DeleteSoftSound(preparedSoftSound);
    preparedNumber = -1;
    preparedSoftSound = -1;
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
