/*
 * Builds a table from picture handles to where the pictures come from, sorted by handle in the
 * constructor so that each lookup is a binary search. It does not change afterwards.
 */
#include "play/PictureKinds.h"

#include <algorithm>
#include <cassert>

PictureKinds::PictureKinds(int cutInMask)
{
    const auto add = [this](int handle, PictureSource source, std::size_t index) {
        assert(count < entries.size());
        // Leaving -1 out makes of(-1) find nothing and answer the kind none.
        if (handle != -1)
            entries[count++] = {handle, {source, static_cast<std::int32_t>(index)}};
    };
    const auto elements = Image::getInstance().elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (*elements[i])
            add((*elements[i])->handle, PictureSource::image, i);
    }
    const auto& sheets = ImageBullet::getInstance().sheets;
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        for (std::size_t image = 0; image < kSheetImages; ++image)
            add(sheets[sheet]->handles[image], PictureSource::bulletSheet, sheet * kSheetImages + image);
    }
    add(cutInMask, PictureSource::cutInMask, 0);
    // Only the filled part is sorted: the unused entries hold handle 0 and would pass for a
    // picture.
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Entry& a, const Entry& b) { return a.handle < b.handle; });
}

PictureKind PictureKinds::of(int handle) const
{
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(count);
    const auto found = std::lower_bound(entries.begin(), end, handle,
                                        [](const Entry& entry, int wanted) { return entry.handle < wanted; });
    // lower_bound stops at the first handle not below the wanted one, which may be a larger one.
    if (found == end || found->handle != handle)
        return {};
    return found->kind;
}
