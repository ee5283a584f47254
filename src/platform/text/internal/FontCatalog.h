#pragma once

#include "platform/system/SystemFonts.h"
#include "platform/text/internal/FontFace.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal
{

// Finds faces by name the way the game names them: fonts registered from memory first (by family and by
// "Family_Style"), then the faces the system knows, and failing both the default face.
class FontCatalog
{
  public:
    // Finds the Japanese-capable default face; false when the system knows none.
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
    SystemFonts systemFonts_;
};

} // namespace platform::internal
