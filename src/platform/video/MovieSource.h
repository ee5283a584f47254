#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

// A movie as a graph: LoadGraph of a movie file holds a source that the movie service opens, and draws
// take its frame like a picture's.
namespace platform::internal
{

// A movie decoding into a streaming texture; frames are decoded only when one is due.
class MovieSource
{
  public:
    virtual ~MovieSource() = default;
    // The texture showing the frame due at nowMs (the game clock, GetNowCount).
    virtual SDL_Texture* textureAt(int nowMs) = 0;
    virtual void play(bool loop, int nowMs) = 0;
    virtual void pause(int nowMs) = 0;
    // 1 playing, 0 paused or finished.
    virtual int state() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// Opens a movie file; null when it is missing or not a movie.
using MovieOpener = std::unique_ptr<MovieSource> (*)(std::string_view path);
// The movie service installs its opener at start-up; without one, LoadGraph of a movie fails.
void setMovieOpener(MovieOpener opener);
// The movie a graph handle shows, or null.
MovieSource* movieOfGraph(int graph);

} // namespace platform::internal
