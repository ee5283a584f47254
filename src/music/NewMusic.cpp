#include "music/NewMusic.h"

#include "platform/audio/Sound.h"
#include "platform/frame/DebugLog.h"
#include "platform/system/Files.h"

NewMusic::NewMusic()
{
    platform::FindData entry;
    const int find = platform::FindFirstFileA("PlayList\\*.mp3", &entry);
    if (find == -1) {
        platform::printfDx("音楽が読み込まれていません");
        return;
    }
    do {
        if (entry.isDirectory)
            continue;
        musicList.push_back(std::make_shared<MusicData>(songCount, entry.fileName, entry.nativeName));
        ++songCount;
    } while (platform::FindNextFileA(find, &entry));
    platform::FindClose(find);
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
