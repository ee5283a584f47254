#pragma once

#include "platform/text/internal/FontFace.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal
{

// Finds faces by name the way the game names them: fonts registered from memory first (by family and by
// "Family_Style"), then the faces fontconfig knows, and failing both the default face.
class FontCatalog
{
  public:
    FontCatalog() = default;
    // Releases fontconfig (which otherwise keeps allocations no one can reach).
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // Starts fontconfig and finds the Japanese-capable default face; false when it knows no face at all.
    bool init();
    const FontFace& defaultFace() const { return defaultFace_; }
    // The face called name; the default face for an empty or unknown name. found says which it was.
    FontFace find(std::string_view name, bool* found = nullptr) const;
    // Registers every face of a font file held in memory (the bytes are copied and kept); answers the
    // number of faces registered, 0 when the bytes are not a font.
    int registerMemory(const void* data, std::size_t size);

  private:
    struct NamedFace {
        std::string name; // lower case
        FontFace face;
    };

    std::vector<NamedFace> registered_;
    FontFace defaultFace_;
    bool fontconfigStarted_ = false;
};

} // namespace platform::internal
