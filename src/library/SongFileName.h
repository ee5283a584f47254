#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a file's name says about it as a song: whether it is one (by its extension, in any case), the
// format its extension names, and the name its plate shows.
struct SongFileName {
    // The plate's name: for ".mp3" the name cut at its first ".mp3" in any case ("x.mp3.old.mp3" shows
    // as "x"), as the game has always shown MP3 songs; for the other formats the name without its
    // extension ("Live.take.FLAC" shows as "Live.take").
    std::string shownName;
    // The format the extension names: "MP3", "Ogg Vorbis", "Opus", "FLAC" or "WAV". A song's format is
    // what its file's head says (platform::probeAudioFile); this is what the head is taken to mean when it
    // names no format known.
    std::string format;

    // nullopt when the name does not end in .mp3, .ogg, .oga, .opus, .flac or .wav (in any case).
    static std::optional<SongFileName> parse(std::string_view fileName);
};
