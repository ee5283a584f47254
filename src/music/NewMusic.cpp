#include "music/NewMusic.h"

#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/System.h"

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
    const std::string path = getMusicData(number)->path();
    softSoundHandle = platform::LoadSoftSound(path);
    soundHandle = platform::LoadSoundMemFromSoftSound(softSoundHandle, 3);
}
