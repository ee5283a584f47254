#pragma once

#include <string>
#include <vector>

// A small menu in a framed panel over the dimmed picture beneath it: a heading and a column of choices,
// moved through with Up and Down and taken with decide; Esc, the pad's Start or Back cancels it.
class ChoiceMenu
{
  public:
    // What update answers when nothing was chosen this frame, and when the menu was cancelled.
    static constexpr int kNone = -1;
    static constexpr int kCancelled = -2;

    ChoiceMenu(std::string title, std::vector<std::string> items, int initialCursor = 0);

    // Reads this frame's buttons: the index of the choice taken, kCancelled or kNone.
    int update();
    void draw() const;

    int cursor = 0;

  private:
    std::string heading;
    std::vector<std::string> choices;
};
