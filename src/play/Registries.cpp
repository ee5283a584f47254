/*
 * Calls each registry's getInstance in turn and drops the result: the calls matter only for the
 * loading they set off.
 */
#include "play/Registries.h"

#include "actor/BossDataList.h"
#include "danmaku/DanmakuDataList.h"
#include "music/NewMusic.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "resource/Sound.h"

void loadRegistries()
{
    Sound::getInstance();
    Font::getInstance();
    Image::getInstance();
    ImageBullet::getInstance();
    BossDataList::getInstance();
    DanmakuDataList::getInstance();
    NewMusic::getInstance();
}
