#pragma once

#include <optional>
#include <string_view>

// The launcher dialog shown before the game window opens: the player picks the window size.
namespace platform
{

// What the dialog does with the player's keys and clicks; positions are in dialog units.
class LauncherDialog
{
  public:
    enum class Key { up, down, left, right, enter, escape };
    enum class State { open, confirmed, cancelled };

    // A control's rectangle in dialog units.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool contains(int px, int py) const
        {
            return px >= x && py >= y && px < x + width && py < y + height;
        }
    };

    static constexpr std::string_view kCaption = "フェリオンダ3rd";
    static constexpr std::string_view kPrompt = "画面サイズを選択してください";
    static constexpr std::string_view kStartLabel = "ゲームを開始する";
    static constexpr int kWidth = 125;
    static constexpr int kHeight = 95;
    static constexpr int kOptionCount = 3;
    static constexpr Rect kPromptRect{16, 11, 92, 8};
    static constexpr Rect kStartRect{26, 71, 73, 14};
    static constexpr Rect kOptionRects[kOptionCount] = {{38, 25, 49, 10}, {37, 40, 49, 10}, {37, 54, 49, 10}};
    static constexpr std::string_view kOptionLabels[kOptionCount] = {"1280×960", "1024×768", "640×480"};
    static constexpr double kOptionScales[kOptionCount] = {1.0, 0.8, 0.5};

    // Opens with this size selected (0..2; anything else selects the largest).
    explicit LauncherDialog(int initialOption = 0)
        : selectedOption(initialOption >= 0 && initialOption < kOptionCount ? initialOption : 0)
    {
    }

    int selected() const { return selectedOption; }
    State state() const { return currentState; }
    // The window scale once the player has confirmed; nullopt while open or after cancelling.
    std::optional<double> scale() const;

    // Arrows move the choice round the three sizes, Enter confirms, Esc cancels.
    void press(Key key);
    // A click acts on the control that both the press and the release fall on.
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    // The close box.
    void close();

  private:
    // The control under a point: 0..2 the sizes, kOptionCount the start button, -1 none.
    static int controlAt(int x, int y);

    int selectedOption = 0;
    int pressedControl = -1;
    State currentState = State::open;
};

// Shows the dialog as a small modal window with initialOption selected. The chosen size's index into
// kOptionScales (1.0, 0.8 or 0.5), or nullopt when the player cancels or no window can be opened (the
// reason is written to standard error, and *failed, when given, tells that case from a cancel).
std::optional<int> ShowLauncherDialog(int initialOption, bool* failed = nullptr);

} // namespace platform
