#include "platform/input/Input.h"

#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/input/internal/Keymap.h"
#include "platform/system/Runtime.h"
#include "platform/system/Utf8Path.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace platform
{

namespace
{

// A third of the stick's travel: a resting or slightly drifting stick gives no direction.
constexpr Sint16 kStickDeadZone = 11000;

struct InputState {
    bool headless = false;
    // Headless: the script and the loop iteration now running.
    std::optional<InputScript> script;
    int frame = 0;
    // Loop iterations run before the script was (re)started: its frame 1 is the one after them.
    int framesBefore = 0;
    // Windowed: the first game controller, null with none attached.
    SDL_GameController* pad = nullptr;
    bool controllerSubsystem = false;
    // Windowed: the focus was lost since the last frame began; and whether it was for the frame running.
    bool focusLostPending = false;
    bool focusLost = false;
    bool textEntry = false;
    // Text typed since the last frame began (windowed), and the text of the frame running.
    std::string typedPending;
    std::string typed;
};

InputState state;

void openFirstController()
{
    for (int index = 0; index < SDL_NumJoysticks() && !state.pad; ++index) {
        if (SDL_IsGameController(index))
            state.pad = SDL_GameControllerOpen(index);
    }
}

// Mappings for pads SDL does not know by itself; a missing file is the usual case and says nothing.
void loadControllerMappings(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(PathFromUtf8(path), error))
        return;
    if (SDL_GameControllerAddMappingsFromFile(path.c_str()) < 0)
        std::fprintf(stderr, "ferionda: cannot read the controller mappings in %s: %s\n", path.c_str(),
                     SDL_GetError());
}

void closeController()
{
    if (state.pad)
        SDL_GameControllerClose(state.pad);
    state.pad = nullptr;
}

int controllerWord(SDL_GameController* pad)
{
    int word = 0;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        auto padButton = static_cast<SDL_GameControllerButton>(button);
        int bit = internal::padBitOf(padButton);
        if (bit >= 0 && SDL_GameControllerGetButton(pad, padButton))
            word |= 1 << bit;
    }
    Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -kStickDeadZone)
        word |= PAD_INPUT_LEFT;
    if (x > kStickDeadZone)
        word |= PAD_INPUT_RIGHT;
    if (y < -kStickDeadZone)
        word |= PAD_INPUT_UP;
    if (y > kStickDeadZone)
        word |= PAD_INPUT_DOWN;
    return word;
}

} // namespace

int GetHitKeyStateAll(char* keyStateBuffer)
{
    if (state.headless) {
        if (state.script)
            state.script->keysAt(state.frame, keyStateBuffer);
        else
            std::memset(keyStateBuffer, 0, 256);
        return 0;
    }
    std::memset(keyStateBuffer, 0, 256);
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        int code = internal::scanCodeOf(static_cast<SDL_Scancode>(scancode));
        if (keys[scancode] && code != 0)
            keyStateBuffer[code] = 1;
    }
    // Enter with Alt held switches fullscreen (see ProcessMessage); it must not also decide in the game.
    if ((SDL_GetModState() & KMOD_ALT) != 0)
        keyStateBuffer[KEY_INPUT_RETURN] = 0;
    return 0;
}

void SetTextEntry(bool on)
{
    if (on == state.textEntry)
        return;
    state.textEntry = on;
    state.typedPending.clear();
    state.typed.clear();
    if (state.headless)
        return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

std::string_view GetInputText()
{
    return state.typed;
}

bool RestartInputScript(std::string_view script)
{
    if (!state.headless)
        return false;
    std::string error;
    auto parsed = InputScript::parse(script, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    state.script = std::move(parsed);
    state.framesBefore = PresentedFrameCount();
    state.frame = 1;
    return true;
}

int GetJoypadInputState(int inputType)
{
    if (inputType != DX_INPUT_PAD1)
        return 0;
    if (state.headless)
        return state.script ? state.script->padAt(state.frame) : 0;
    return state.pad ? controllerWord(state.pad) : 0;
}

int GetJoypadNum()
{
    if (state.headless)
        return state.script && state.script->usesPad() ? 1 : 0;
    return state.pad ? 1 : 0;
}

bool WindowFocusLost()
{
    return state.focusLost;
}

namespace internal
{

bool inputInit(bool headless)
{
    state = InputState{};
    state.headless = headless;
    if (headless) {
        std::string error;
        state.script = InputScript::parse(CurrentRunOptions().inputScript, &error);
        if (!state.script)
            std::fprintf(stderr, "%s\n", error.c_str());
        return state.script.has_value();
    }
    // SDL starts with text entry on; the game reads keys until a screen asks for text.
    SDL_StopTextInput();
    // The game runs without a joypad if the controller service is missing.
    state.controllerSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!state.controllerSubsystem)
        return true;
    loadControllerMappings(CurrentRunOptions().controllerMappings);
    openFirstController();
    return true;
}

void inputShutdown()
{
    closeController();
    if (state.controllerSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state = InputState{};
}

void inputHandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        state.focusLostPending = true;
    if (event.type == SDL_TEXTINPUT && state.textEntry)
        state.typedPending += event.text.text;
    if (!state.controllerSubsystem)
        return;
    if (event.type == SDL_CONTROLLERDEVICEADDED && !state.pad) {
        openFirstController();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && state.pad &&
               event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(state.pad))) {
        closeController();
        openFirstController();
    }
}

void inputBeginFrame(int frameNumber)
{
    state.frame = frameNumber - state.framesBefore;
    state.focusLost =
        state.headless ? state.script && state.script->focusLostAt(state.frame) : state.focusLostPending;
    state.focusLostPending = false;
    if (!state.textEntry)
        return;
    if (state.headless) {
        state.typed = state.script ? state.script->textAt(state.frame) : std::string();
    } else {
        state.typed = std::move(state.typedPending);
        state.typedPending.clear();
    }
}

} // namespace internal

} // namespace platform
