#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "resource/ImageElement.h"
#include "resource/Singleton.h"

// Every single picture and the two background movies, loaded once before the first frame.
class Image : public Singleton<Image>
{
    friend class Singleton<Image>;

  public:
    using Element = std::shared_ptr<ImageElementEx>;
    // The number of elements(): every member below, an array counting each of its entries.
    static constexpr std::size_t kElementCount = 46;

    // Player body frames: still 0-2, left 3-5, right 6-8, down 9-11, up 12-14, turning left 15-17,
    // turning right 18-20, turning down 21, turning up 22.
    std::array<Element, 23> body;
    Element title;
    // Boss sprites by boss index, registered with their hit sizes.
    std::array<Element, 2> boss;
    Element hpRing;
    Element hpRingBackSpell;
    Element hitMark;
    Element stock;
    std::array<Element, 4> gear;
    Element message;
    std::array<Element, 6> magicCircle;
    Element effectImage;
    Element magicLine;
    // Movie graph handles; entry 2 stays empty.
    std::array<Element, 3> movie;

    // Every member, arrays entry by entry, in the order they are declared: an element's place here is what
    // the play's state hash takes its picture by (play/PictureKinds.h), so a new member is declared last.
    std::array<const Element*, kElementCount> elements() const;

  private:
    Image();
};
