#pragma once

#include "resource/Singleton.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The font handles every text is drawn with.
class Font : public Singleton<Font>
{
  public:
    // The default face at sizes 2, 4, 8, 16, 24, 32, 40, 48, 56, 64, anti-aliased with an edge.
    std::vector<int> sizeLadder;
    // The game's own face "MID-CHILDA_Regular" at sizes 16, 48, 64, anti-aliased; the default face when
    // the font file cannot be registered.
    std::vector<int> faceHandles;

    // The largest of handles 0..6 in which text is at most 462 pixels wide (handle 0 when none is);
    // -1 when fewer than seven handles are given.
    int getFitHandle(std::string_view text, const std::vector<int>& handles) const;
    // The handle at index of the size ladder; -1 when the ladder is shorter (its fonts failed to load).
    static int ladder(std::size_t index);

  private:
    friend class Singleton<Font>;
    Font();

    // The font file as registered; it stays in memory while the face is in use.
    std::vector<char> fileBytes;
};
