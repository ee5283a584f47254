#pragma once

#include "platform/movie/internal/MovieTheoraStream.h"
#include "platform/video/MovieSource.h"

#include <string>
#include <vector>

namespace platform::internal
{

// A Theora movie playing into a streaming texture by the game clock. The movie's own time runs while it
// plays and stands while it is paused; a frame is decoded only when the clock says one is due.
class MoviePlayer final : public MovieSource
{
  public:
    // Opens the file; false when it is missing or not a Theora movie.
    bool open(const std::string& path);
    ~MoviePlayer() override;

    SDL_Texture* textureAt(int nowMs) override;
    void play(bool loop, int nowMs) override;
    void pause(int nowMs) override;
    int state() const override { return playing_ ? 1 : 0; }
    int width() const override { return static_cast<int>(stream_.info().pic_width); }
    int height() const override { return static_cast<int>(stream_.info().pic_height); }

  private:
    // Milliseconds of movie time at nowMs.
    double movieTimeAt(int nowMs) const;
    // Decodes up to the frame due (counted from the first play, across loops).
    void advanceTo(long long dueFrame);
    void restart();
    bool upload();

    MovieTheoraStream stream_;
    SDL_Texture* texture_ = nullptr;
    bool playing_ = false;
    bool looping_ = false;
    bool finished_ = false;
    // Movie time at clockOriginMs_; while paused, the movie time it stands at.
    double movieTimeAtOrigin_ = 0.0;
    int clockOriginMs_ = 0;
    // The frame decoded last, counted from the first play across loops; -1 before the first.
    long long shownFrame_ = -1;
    // The count of the first frame of the current pass through the file.
    long long passStart_ = 0;
    // Frames in one pass through the file, once a pass has ended; 0 before.
    long long passLength_ = 0;
    bool pictureStale_ = true;
    // The visible picture, copied row by row (the decoder's rows may run bottom to top).
    std::vector<unsigned char> planes_;
};

} // namespace platform::internal
