#pragma once

#include "platform/system/PlayType.h"

// Movies: a graph handle loaded from an .ogv file plays into itself. Drawing the handle shows the
// current frame. The movie advances in real time at its own frame rate (headless: by the virtual clock).
namespace platform
{

// Starts or resumes (a paused movie resumes where it stopped). BACK plays once, LOOP loops.
int PlayMovieToGraph(int graph, int playType = DX_PLAYTYPE_BACK, bool isNextFrame = false);
int PauseMovieToGraph(int graph, bool isNextFrame = false);
// 1 while playing, 0 when paused or finished, -1 for a handle that is not a movie.
int GetMovieStateToGraph(int graph);

} // namespace platform
