/*
 * Loads the game's pictures and its two background movies into one registry and lists them as one
 * flat array. The constructor fills each member through a load helper, and elements() then visits
 * the same members in a fixed order. A new member therefore needs a load in the constructor, a put
 * in elements() and a higher kElementCount. The size check below catches a forgotten count when
 * compiling, and the assert in elements() a forgotten put at run time.
 */
#include "resource/Image.h"

#include <cassert>
#include <string>

// A member added without raising the count, or one that is not an element, fails here: the registry is its
// virtual table pointer and its elements.
static_assert(sizeof(Image) == sizeof(void*) + Image::kElementCount * sizeof(Image::Element));

namespace
{

Image::Element load(const std::string& path)
{
    return std::make_shared<ImageElementEx>(path);
}

Image::Element load(const std::string& path, int width, int height)
{
    return std::make_shared<ImageElementEx>(path, Size(width, height));
}

} // namespace

Image::Image()
{
    const std::string bodyFolder = "dat/image/player/body/";
    // The order fixes what each index of body means: body[0] is seishi1.png and body[21] is
    // shita1.png. The list must be at least as long as body, whose size drives the loop.
    const std::array<const char*, 23> bodyFiles = {
        "seishi1.png", "seishi2.png", "seishi3.png", "hidari2-1.png", "hidari2-2.png", "hidari2-3.png",
        "migi2-1.png", "migi2-2.png", "migi2-3.png", "shita2-1.png",  "shita2-2.png",  "shita2-3.png",
        "ue2-1.png",   "ue2-2.png",   "ue2-3.png",   "hidari1-1.png", "hidari1-2.png", "hidari1-3.png",
        "migi1-1.png", "migi1-2.png", "migi1-3.png", "shita1.png",    "ue1.png",
    };
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = load(bodyFolder + bodyFiles[i]);

    title = load("dat/image/board/title.png");
    // The file numbers run against the indices: boss[0] is 02.png, boss[1] is 01.png.
    boss[0] = load("dat/image/boss/02.png", 300, 300);
    boss[1] = load("dat/image/boss/01.png", 400, 300);
    hpRing = load("dat/image/boss/hpRing.png");
    hpRingBackSpell = load("dat/image/boss/hpRingBackSpell.png");
    hitMark = load("dat/image/player/hitMark.png");
    stock = load("dat/image/board/Stock.png");
    // Files count from 1, the array from 0: gear[0] is Gear1.png.
    for (std::size_t i = 0; i < gear.size(); ++i)
        gear[i] = load("dat/image/board/Gear" + std::to_string(i + 1) + ".png");
    message = load("dat/image/board/Message.png");
    const std::array<const char*, 6> circleNames = {"1A", "1B", "1C", "2A", "2B", "2C"};
    for (std::size_t i = 0; i < magicCircle.size(); ++i)
        magicCircle[i] = load(std::string("dat/image/board/MagicCircle") + circleNames[i] + ".png");
    effectImage = load("dat/image/effect/belka400.png", 400, 400);
    magicLine = load("dat/image/board/MagicLine.png");
    movie[0] = load("dat/image/background/movie/nc153131.ogv");
    movie[1] = load("dat/image/background/movie/nc153128.ogv");
}

// The pointers lead to the registry's own members, so they are valid only while it lives.
std::array<const Image::Element*, Image::kElementCount> Image::elements() const
{
    std::array<const Element*, kElementCount> all{};
    std::size_t next = 0;
    const auto put = [&](const Element& element) { all[next++] = &element; };
    for (const Element& element : body)
        put(element);
    put(title);
    for (const Element& element : boss)
        put(element);
    put(hpRing);
    put(hpRingBackSpell);
    put(hitMark);
    put(stock);
    for (const Element& element : gear)
        put(element);
    put(message);
    for (const Element& element : magicCircle)
        put(element);
    put(effectImage);
    put(magicLine);
    for (const Element& element : movie)
        put(element);
    // Fails when a member was left out above. With asserts compiled out, the entries not reached
    // would stay null from the array's initialisation.
    assert(next == kElementCount);
    return all;
}
