#pragma once

#include <memory>
#include <vector>

#include "resource/ImageElement.h"
#include "resource/Singleton.h"

// The 20 bullet sprite sheets, each cut into 8 images; indexed by a bullet's sheet number.
class ImageBullet : public Singleton<ImageBullet>
{
    friend class Singleton<ImageBullet>;

  public:
    static constexpr int kSheetCount = 20;

    std::vector<std::shared_ptr<ImageBulletElementEx>> sheets;

  private:
    ImageBullet();
};
