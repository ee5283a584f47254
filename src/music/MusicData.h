#pragma once

#include <cstdint>
#include <string>

// One song of the library: its number, the name shown for it, and the file it was listed from.
class MusicData
{
  public:
    MusicData(int songNumber, std::string title, std::string path, std::uint64_t size);

    // Auditions the song once on the music channel at the loudness gain given (see LoudnessGain.h),
    // stopping any audition before it. False when the file could not be opened as a song.
    bool playPreview(float loudnessGain = 1.0f) const;
    // The path the song is loaded and auditioned from: the listed file itself, not one rebuilt from name.
    const std::string& path() const { return path_; }

    // Position in the library, counted from 0.
    const int number;
    // The plate's name (see SongFileName): for MP3 the file name cut at its first ".mp3" in any case
    // ("Song A.MP3" shows as "Song A").
    const std::string name;
    // The file's size when it was listed: with the name, what the song's record is kept under.
    const std::uint64_t fileSize;

  private:
    std::string path_;
};
