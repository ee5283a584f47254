#pragma once

#include <string>

// One song of the library: its number, the name shown for it, and the file it was listed from.
class MusicData {
  public:
    // fileName: the entry's name as shown (UTF-8); nativeName: the same entry's bytes on disk.
    MusicData(int number, const std::string& fileName, const std::string& nativeName);

    // Auditions the song once on the music channel, stopping any audition before it.
    void playPreview() const;
    // The path the song is loaded and auditioned from: the listed file itself, not one rebuilt from name.
    const std::string& path() const { return path_; }

    // Position in the library, counted from 0.
    const int number;
    // The file name cut at its first ".mp3", in any case ("Song A.MP3" shows as "Song A").
    const std::string name;

  private:
    std::string path_;
};
