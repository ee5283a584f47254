#pragma once

#include "object/Task.h"
#include "play/PlayMark.h"
#include "storage/StoreFault.h"

#include <string>

class EnemyManager;
class KeyHints;
class Player;

// The end-of-play panel: the number of phases won, a congratulation after the tenth, and a pulsing
// prompt to return to the title (to end the run, when a replay is watched).
class Result : public Task
{
  public:
    // The task's own draw stays callable beside the one that takes the play's objects.
    using Task::draw;
    // Draws the panel over the frozen play picture.
    void draw(const EnemyManager& enemies, const Player& player);

    // The prompt to return to the title, "Zキーを押すとタイトルに戻ります" naming the key as bound.
    static std::string prompt(const KeyHints& keys);
    // The prompt when watching a replay, where the key ends the run: "Zキーを押すと終了します".
    static std::string watchingPrompt(const KeyHints& keys);

    // The level the play reached and whether the panel calls it PERFECT or CONGRATULATIONS.
    static PlayMark markOf(const EnemyManager& enemies, const Player& player);

    // The play set a new record for its song: the panel says so under the congratulation.
    bool newRecord = false;
    // Why the play's record was not kept, when it was not: the panel says so in newRecord's place.
    StoreFault recordFault = StoreFault::none;
    // The file name the play's replay was saved as: the panel says so for its first seconds. Empty when
    // nothing was saved.
    std::string savedReplay;
    // A watched replay's panel: confirming it ends the run, and the prompt says so.
    bool watching = false;
    // Frames the saved replay's line stays, the last of them fading out.
    static constexpr int kSavedFrames = 180;
    static constexpr int kSavedFadeFrames = 60;
    // Frames since the result screen began (counted by the game scene); pulses the prompt.
    int count = 0;

  private:
    // Under the heading: the saved replay's line and its file name, fading out at the end.
    void drawSavedReplay() const;
};
