#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "resource/ImageElement.h"

// Where a picture of the play comes from, by the number the state hash takes it as: each keeps its number
// for good, so that a replay recorded before stays the same play.
enum class PictureSource : std::int32_t {
    // No picture (handle -1, also that of a picture that failed to load), or one no registry holds.
    none = 0,
    // Image, by the element's place in Image::elements().
    image = 1,
    // ImageBullet, by sheet × 8 + image.
    bulletSheet = 2,
    // The mask the cut-in loads for itself.
    cutInMask = 3,
};

// What a picture is to the play, as its state hash takes it: where it comes from and its place there. Its
// handle number is left out: it follows the order in which the pictures were loaded.
struct PictureKind {
    PictureSource source = PictureSource::none;
    std::int32_t index = -1;
};
// Hashed as its bytes: no padding may carry what the play is not.
static_assert(std::has_unique_object_representations_v<PictureKind>);

// The pictures of both registries and the cut-in's mask by handle, as they are when it is made: a play's
// record makes one and asks it for the kind of every picture it adds.
class PictureKinds
{
  public:
    // cutInMask: the mask handle of the play's cut-in, or -1.
    explicit PictureKinds(int cutInMask);

    // The kind of the picture (or the mask) with this handle.
    PictureKind of(int handle) const;

  private:
    struct Entry {
        int handle;
        PictureKind kind;
    };
    static constexpr auto kSheetImages = static_cast<std::size_t>(ImageBulletElementEx::kImageCount);
    // Every element, every sheet's images and the mask.
    static constexpr std::size_t kMost =
        Image::kElementCount + static_cast<std::size_t>(ImageBullet::kSheetCount) * kSheetImages + 1;

    // entries[0, count) in the order of their handles.
    std::array<Entry, kMost> entries{};
    std::size_t count = 0;
};
