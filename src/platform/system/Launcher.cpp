/*
 * Runs a small modal dialog that lets the player pick one of three window scales. LauncherDialog
 * holds the choice and the open, confirmed or cancelled state without touching SDL; LauncherWindow
 * draws that state. ShowLauncherDialog starts the SDL video and text libraries, and runDialog then
 * loops, drawing once and waiting for one event, until the dialog leaves the open state. Mouse
 * positions arrive in pixels and are converted to dialog units before the dialog sees them.
 */
#include "platform/system/Launcher.h"

#include "platform/system/SystemFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace platform
{

std::optional<double> LauncherDialog::scale() const
{
    if (currentState != State::confirmed)
        return std::nullopt;
    return kOptionScales[selectedOption];
}

// Once confirmed or cancelled the dialog ignores further keys, so the result cannot change after
// the state has left open.
void LauncherDialog::press(Key key)
{
    if (currentState != State::open)
        return;
    switch (key) {
    case Key::up:
    case Key::left:
        // Adding kOptionCount first keeps the remainder from going negative: from option 0 this
        // gives (0 + 3 - 1) % 3 = 2, the last one.
        selectedOption = (selectedOption + kOptionCount - 1) % kOptionCount;
        break;
    case Key::down:
    case Key::right:
        selectedOption = (selectedOption + 1) % kOptionCount;
        break;
    case Key::enter:
        currentState = State::confirmed;
        break;
    case Key::escape:
        currentState = State::cancelled;
        break;
    }
}

void LauncherDialog::mouseDown(int x, int y)
{
    if (currentState == State::open)
        pressedControl = controlAt(x, y);
}

// Completes a click: a release on the start button confirms, a release on a size only selects it.
void LauncherDialog::mouseUp(int x, int y)
{
    int control = controlAt(x, y);
    // The test for control >= 0 matters because -1 also stands for no pressed control; without it,
    // a press and release on the background would match.
    bool clicked = currentState == State::open && control >= 0 && control == pressedControl;
    // Forgotten on every release, so a press that was dragged off its control cannot pair with a
    // later release.
    pressedControl = -1;
    if (!clicked)
        return;
    if (control == kOptionCount)
        currentState = State::confirmed;
    else
        selectedOption = control;
}

void LauncherDialog::close()
{
    if (currentState == State::open)
        currentState = State::cancelled;
}

// Sizes are tested before the start button. Right and bottom edges are exclusive: the first size,
// at x 38 and 49 wide, covers 38 to 86.
int LauncherDialog::controlAt(int x, int y)
{
    for (int option = 0; option < kOptionCount; ++option) {
        if (kOptionRects[option].contains(x, y))
            return option;
    }
    return kStartRect.contains(x, y) ? kOptionCount : -1;
}

namespace
{

// Two pixels per dialog unit keeps the Japanese labels inside their controls at a 13-pixel face.
constexpr int kPixelsPerUnit = 2;
constexpr int kFontPixels = 13;
constexpr SDL_Color kFace{240, 240, 240, 255};
constexpr SDL_Color kInk{0, 0, 0, 255};
constexpr SDL_Color kFrame{112, 112, 112, 255};
constexpr SDL_Color kDefaultFrame{0, 120, 215, 255};
constexpr SDL_Color kButtonFace{225, 225, 225, 255};

SDL_Rect toPixels(const LauncherDialog::Rect& rect)
{
    return {rect.x * kPixelsPerUnit, rect.y * kPixelsPerUnit, rect.width * kPixelsPerUnit,
            rect.height * kPixelsPerUnit};
}

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A label rendered once, drawn centred or left-aligned in a rectangle.
struct Label {
    // Stays null, with a zero size, when the text could not be rendered.
    Texture texture;
    int width = 0;
    int height = 0;
};

Label renderLabel(SDL_Renderer* renderer, TTF_Font* font, std::string_view text)
{
    Label label;
    // The string_view is copied because SDL_ttf expects a null-terminated string.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::string(text).c_str(), kInk);
    if (!surface)
        return label;
    label.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    // The size has to be read before the surface is freed below; the texture holds its own copy of
    // the pixels.
    label.width = surface->w;
    label.height = surface->h;
    SDL_FreeSurface(surface);
    return label;
}

void drawLabel(SDL_Renderer* renderer, const Label& label, const SDL_Rect& box, bool centred)
{
    // Vertical centring applies in both cases; centred affects only the horizontal position. A
    // label 100 pixels wide in the 146-pixel start button begins 23 pixels in.
    SDL_Rect where{centred ? box.x + (box.w - label.width) / 2 : box.x, box.y + (box.h - label.height) / 2,
                   label.width, label.height};
    SDL_RenderCopy(renderer, label.texture.get(), nullptr, &where);
}

void setColour(SDL_Renderer* renderer, const SDL_Color& colour)
{
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

// Tests each point of the bounding square by squared distance, which avoids roots. With radius 7,
// a point is inside up to 49, and ringOnly keeps just 37 to 49, an outline about one pixel wide.
void drawDisc(SDL_Renderer* renderer, int centreX, int centreY, int radius, bool ringOnly)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            int distance = dx * dx + dy * dy;
            bool inside = distance <= radius * radius;
            bool ring = distance > (radius - 1) * (radius - 1);
            if (inside && (!ringOnly || ring))
                SDL_RenderDrawPoint(renderer, centreX + dx, centreY + dy);
        }
    }
}

// Owns the SDL window, its renderer and the labels, which are rendered once in open(). draw()
// needs an open() that succeeded; the destructor also copes with one that stopped halfway.
class LauncherWindow
{
  public:
    bool open(TTF_Font* font)
    {
        std::string caption(LauncherDialog::kCaption);
        window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  LauncherDialog::kWidth * kPixelsPerUnit,
                                  LauncherDialog::kHeight * kPixelsPerUnit, SDL_WINDOW_SHOWN);
        if (!window)
            return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
            return false;
        prompt = renderLabel(renderer, font, LauncherDialog::kPrompt);
        start = renderLabel(renderer, font, LauncherDialog::kStartLabel);
        for (int option = 0; option < LauncherDialog::kOptionCount; ++option)
            options[option] = renderLabel(renderer, font, LauncherDialog::kOptionLabels[option]);
        return true;
    }

    ~LauncherWindow()
    {
        // Textures belong to the renderer and must go before it. Left to the members' own
        // destructors, they would be released only after this body had destroyed the renderer.
        prompt.texture.reset();
        start.texture.reset();
        for (auto& option : options)
            option.texture.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }

    void draw(const LauncherDialog& dialog)
    {
        setColour(renderer, kFace);
        SDL_RenderClear(renderer);
        drawLabel(renderer, prompt, toPixels(LauncherDialog::kPromptRect), true);
        for (int option = 0; option < LauncherDialog::kOptionCount; ++option) {
            SDL_Rect box = toPixels(LauncherDialog::kOptionRects[option]);
            // An option 10 units high is 20 pixels, so the radius is 7, the centre lies 8 pixels
            // from the left edge and the text starts 20 pixels in.
            int radius = box.h / 2 - 3;
            int centreX = box.x + radius + 1;
            int centreY = box.y + box.h / 2;
            setColour(renderer, SDL_Color{255, 255, 255, 255});
            drawDisc(renderer, centreX, centreY, radius, false);
            setColour(renderer, kFrame);
            drawDisc(renderer, centreX, centreY, radius, true);
            if (dialog.selected() == option) {
                setColour(renderer, kInk);
                drawDisc(renderer, centreX, centreY, radius / 2, false);
            }
            SDL_Rect text{box.x + 2 * radius + 6, box.y, box.w - 2 * radius - 6, box.h};
            drawLabel(renderer, options[option], text, false);
        }
        SDL_Rect button = toPixels(LauncherDialog::kStartRect);
        setColour(renderer, kButtonFace);
        SDL_RenderFillRect(renderer, &button);
        // The default button wears a doubled frame, as it answers Enter.
        setColour(renderer, kDefaultFrame);
        SDL_RenderDrawRect(renderer, &button);
        SDL_Rect inner{button.x + 1, button.y + 1, button.w - 2, button.h - 2};
        SDL_RenderDrawRect(renderer, &inner);
        drawLabel(renderer, start, button, true);
        SDL_RenderPresent(renderer);
    }

  private:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Label prompt;
    Label start;
    std::array<Label, LauncherDialog::kOptionCount> options;
};

// Keys without a meaning in the dialog give nullopt, and handleEvent then leaves the dialog alone.
std::optional<LauncherDialog::Key> dialogKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP:
        return LauncherDialog::Key::up;
    case SDLK_DOWN:
        return LauncherDialog::Key::down;
    case SDLK_LEFT:
        return LauncherDialog::Key::left;
    case SDLK_RIGHT:
        return LauncherDialog::Key::right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return LauncherDialog::Key::enter;
    case SDLK_ESCAPE:
        return LauncherDialog::Key::escape;
    default:
        return std::nullopt;
    }
}

void handleEvent(LauncherDialog& dialog, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        dialog.close();
        break;
    case SDL_WINDOWEVENT:
        // Closing the window may bring SDL_QUIT as well; the second close() has no effect because
        // the dialog is no longer open.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            dialog.close();
        break;
    case SDL_KEYDOWN:
        if (auto key = dialogKey(event.key.keysym.sym))
            dialog.press(*key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Integer division undoes the drawing scale: both pixels 76 and 77 fall on unit 38.
        if (event.button.button == SDL_BUTTON_LEFT)
            dialog.mouseDown(event.button.x / kPixelsPerUnit, event.button.y / kPixelsPerUnit);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            dialog.mouseUp(event.button.x / kPixelsPerUnit, event.button.y / kPixelsPerUnit);
        break;
    default:
        break;
    }
}

std::optional<int> runDialog(int initialOption, bool& failed)
{
    const std::optional<SystemFace> face = SystemFonts().japaneseFace();
    // Assumed until the window has opened, so the early returns below report a failure and not a
    // cancel.
    failed = true;
    if (!face) {
        std::fprintf(stderr, "ferionda: no Japanese font found for the launcher dialog\n");
        return std::nullopt;
    }
    TTF_Font* font = TTF_OpenFontIndex(face->file.c_str(), kFontPixels, face->index);
    if (!font) {
        std::fprintf(stderr, "ferionda: cannot open the font %s: %s\n", face->file.c_str(), TTF_GetError());
        return std::nullopt;
    }
    LauncherDialog dialog(initialOption);
    {
        LauncherWindow window;
        failed = !window.open(font);
        if (failed) {
            std::fprintf(stderr, "ferionda: cannot open the launcher dialog: %s\n", SDL_GetError());
            // Cancelling here makes the loop below end before its first draw, and scale() then
            // gives nullopt.
            dialog.close();
        }
        while (dialog.state() == LauncherDialog::State::open) {
            window.draw(dialog);
            SDL_Event event;
            // Blocks until something happens, so an idle dialog uses no processor time. A failed
            // wait cancels the dialog, since looping on could repeat the error forever.
            if (!SDL_WaitEvent(&event))
                dialog.close();
            else
                handleEvent(dialog, event);
        }
    }
    TTF_CloseFont(font);
    // scale() has a value only after confirmation, so it serves as the test that the player did
    // not cancel.
    if (!dialog.scale())
        return std::nullopt;
    return dialog.selected();
}

} // namespace

// Undoes its start-up steps in reverse order. The window and font live entirely inside runDialog,
// so both are gone before the libraries they depend on shut down.
std::optional<int> ShowLauncherDialog(int initialOption, bool* failed)
{
    // Stays true when TTF_Init fails, because only runDialog can clear it.
    bool notShown = true;
    if (failed)
        *failed = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ferionda: cannot open the launcher dialog: %s (use --scale or --headless)\n",
                     SDL_GetError());
        return std::nullopt;
    }
    std::optional<int> chosen;
    if (TTF_Init() == 0) {
        chosen = runDialog(initialOption, notShown);
        TTF_Quit();
    } else {
        std::fprintf(stderr, "ferionda: cannot start the text renderer: %s\n", TTF_GetError());
    }
    // SDL counts subsystem starts, so this gives back only the one made above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (failed)
        *failed = notShown;
    return chosen;
}

} // namespace platform
