/*
 * Tests V and the pad's Y separately against the bindings, so one can go on working while the
 * other is taken. The press check and the hint's name rest on the same two tests, so the hint
 * offers just the inputs that act.
 */
#include "scene/game/ExportKey.h"

#include "platform/input/Input.h"
#include "resource/KeyHints.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "sharing/VideoExportJob.h"

namespace
{

// The buttons the result panel reads itself.
constexpr PadButton kPanelButtons[] = {PadButton::decide, PadButton::x, PadButton::escape};

bool keyFree(const InputBindings& bindings)
{
    return VideoExportJob::available() && !bindings.keyTaken(platform::KEY_INPUT_V, kPanelButtons);
}

bool padFree(const InputBindings& bindings)
{
    return VideoExportJob::available() && !bindings.bitTaken(platform::PAD_BIT_Y, kPanelButtons);
}

} // namespace

namespace exportKey
{

bool pressed(const InputBindings& bindings)
{
    return (keyFree(bindings) && Keyboard::getInstance().get(platform::KEY_INPUT_V) == 1) ||
           (padFree(bindings) && Pad::getInstance().joypad(platform::PAD_BIT_Y) == 1);
}

std::string name(const KeyHints& keys)
{
    const InputBindings& bindings = keys.bindings();
    // -1 marks an input that is not to be had; with both at -1 the name is empty.
    return keys.fixedKey(keyFree(bindings) ? platform::KEY_INPUT_V : -1,
                         padFree(bindings) ? platform::PAD_BIT_Y : -1, "キー");
}

} // namespace exportKey
