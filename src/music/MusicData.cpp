#include "music/MusicData.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/audio/Sound.h"

namespace {

// The platform's matching ignores case, so "SONG.MP3" is listed; its name is cut the same way.
std::string cutAtExtension(const std::string& fileName)
{
    constexpr std::string_view kExtension = ".mp3";
    const auto found =
        std::search(fileName.begin(), fileName.end(), kExtension.begin(), kExtension.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return std::string(fileName.begin(), found);
}

} // namespace

MusicData::MusicData(int number, const std::string& fileName, const std::string& nativeName)
    : number(number), name(cutAtExtension(fileName)), path_("PlayList/" + nativeName)
{
}

void MusicData::playPreview() const
{
    if (platform::CheckMusic() == 1)
        platform::StopMusic();
    platform::SetCreateSoundDataType(platform::DX_SOUNDDATATYPE_MEMPRESS);
    platform::PlayMusic(path_, platform::DX_PLAYTYPE_BACK);
}
