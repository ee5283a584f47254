#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Band.h"

// Per band, lowest first: how many play frames of each step of a song's length the band fired on (see
// BandFirings); all empty when not known.
using BandTimeline = std::array<std::vector<std::uint16_t>, band::kCount>;

// What reading a song file once tells about it: kept in the song cache between runs, shown on its plate
// and used to play it at an even loudness.
struct SongFacts {
    // False when the file cannot be decoded; such a song stays listed but is never started.
    bool readable = false;
    // Why it cannot be read, short enough for one line under the wheel (UTF-8); empty when readable.
    std::string unreadableReason;
    // Why a readable song stops before the end its file announces (a damaged file of which a part worth
    // playing decodes; see SongDamage), short enough for one line under the wheel; empty for a whole song.
    std::string damage;
    // Unreadable for a reason that can pass without the file changing its size or time (another program
    // holds it open, its read permission is missing): never kept in the song cache, so it is tried again.
    bool mayPass = false;
    // The container and codec as shown to the player: "MP3", "FLAC", "Ogg Vorbis", "Opus" or "WAV".
    std::string format;
    // Length in sample frames at sampleRate, after decoding (gapless for MP3): of a damaged song, what
    // decodes before the damage.
    std::int64_t frames = 0;
    int sampleRate = 0;
    // Channels in the file (the game plays every song as stereo).
    int channels = 0;
    // Integrated loudness in LUFS over the whole song.
    double loudnessLufs = 0.0;
    // The largest absolute sample value, full scale 1.0.
    double peak = 0.0;
    // When each band fires over the song, as a play of it would fire them.
    BandTimeline bandFirings;
};
