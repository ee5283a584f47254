#pragma once

#include <string>

struct SongFacts;

// One song plate on the rim of the select wheel. Angles are in turns (0 = +x, 0.25 = down the screen).
class SelectPoint
{
  public:
    SelectPoint(float cx, float cy, double startAngle, float wheelRadius, int song, bool songPresent);

    // Advances the plate one step of its current move.
    void update();
    // Draws the plate with its number and the song's name (or the placeholders of an empty library), and
    // what is known of the song: its length, or a mark saying it cannot be read.
    void draw() const;
    // Starts a move of `frames` steps of `step` turns each.
    void startMove(int frames, double step);

    float centerX;
    float centerY;
    float radius;
    double angle;
    double angleStep = 0.0;
    // A move is under way (it ends on the update after its last step).
    bool moving = false;
    int songNumber;
    int moveFrames = 0;
    int moveCounter = 0;
    bool hasSong;

  private:
    void drawFacts(const SongFacts& facts, int x, int y) const;
    // The song's best level and PERFECT or CONGRATULATIONS mark, when it was ever played.
    void drawRecord(const std::string& name, int x, int y) const;
};
