#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// One face of a font file on disk.
struct SystemFace {
    std::string file;
    // The face within a collection file (.ttc).
    long index = 0;
    // Empty when the system does not say (Windows): whoever opens the face can read it there.
    std::string family;
};

// A font name as names are compared: without regard to ASCII case, as font names are on the desktop.
std::string fontNameKey(std::string_view name);

// The fonts the system offers. On Linux fontconfig knows them all. Windows has no such index: the Japanese
// face is the first of Yu Gothic, Meiryo and MS Gothic in the fonts folder, failing those the IPA Gothic
// the game ships as fonts/ipag.ttf beside the executable, and no other face is found by name (the game
// names only the faces it registers itself).
class SystemFonts
{
  public:
    // Starts fontconfig.
    SystemFonts();
    // Releases fontconfig (which otherwise keeps allocations no one can reach).
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    // A Japanese-capable sans-serif face; nullopt when the system knows none.
    std::optional<SystemFace> japaneseFace() const;
    // The face whose family or full name is name, ASCII case ignored; nullopt when none carries it (a face
    // the system offers in its place is not the face asked for).
    std::optional<SystemFace> find(std::string_view name) const;

  private:
    bool started_ = false;
};

} // namespace platform
