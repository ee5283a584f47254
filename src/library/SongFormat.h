#pragma once

#include <string>

// The format name and channel count a song file declares in its first bytes. The decoders turn every
// song into 16-bit stereo, so these are read from the file's header rather than from the decoded samples.
struct SongFormat {
    // "MP3", "FLAC", "Ogg Vorbis", "Opus" or "WAV"; empty when neither the header nor the name tells.
    std::string name;
    // 0 when the header does not say.
    int channels = 0;

    // Reads the head of the file at `path` (a plain file: anything else goes by its name); falls back on
    // the extension (any case) when the header is not one it knows. Cheap: at most a few kilobytes are read.
    static SongFormat guess(const std::string& path);
};
