#pragma once

#include <memory>
#include <string>

class CutInMagicLine;
class CutInMask;
class CutInObject;
class EnemyManager;

// The boss's announcement of each phase's pattern: a darkened screen, a masked band opening between two
// scrolling lines, a large turning circle and the pattern's name growing in the centre.
class CutIn
{
  public:
    // Idle, with its elements cleared and the mask loaded.
    CutIn();
    // Releases the mask: every play makes a cut-in of its own, and a mask left loaded would stay for the
    // rest of the session.
    ~CutIn();
    CutIn(const CutIn&) = delete;
    CutIn& operator=(const CutIn&) = delete;

    // Starts the cut-in at the boss's intro frame 140, runs the elements and counts the frame.
    void update(EnemyManager& enemies);
    // Draws the cut-in while it is showing.
    void draw();

    // Whether the cut-in is showing.
    bool active = false;
    // The mask that opens the band.
    int maskHandle = -1;
    // The last counter value of the running cut-in; -1 while idle.
    int duration = -1;
    // Frames of the running cut-in; alternates between -1 and 0 while idle.
    int counter = -1;
    // The announced pattern's name.
    std::string text;
    std::shared_ptr<CutInObject> magicCircle;
    std::shared_ptr<CutInMagicLine> upperLine;
    std::shared_ptr<CutInMagicLine> lowerLine;
    std::shared_ptr<CutInMask> upperMask;
    std::shared_ptr<CutInMask> lowerMask;

  private:
    void start();
    void stop();
    void drawName();
    void drawLines();
};
