#pragma once

// The mark of a watched replay, "R E P L A Y" in the board's column, with the fast speed under it while
// the replay runs fast.
void drawReplayMark(bool fast);
