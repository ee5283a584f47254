#include "platform/movie/internal/MoviePlayer.h"
#include "platform/video/VideoService.h"

#include "platform/system/Files.h"

#include <cmath>
#include <cstring>

namespace platform::internal
{

namespace
{

// Copies a visible region of a plane row by row into a packed plane.
void copyPlane(const th_img_plane& plane, int left, int top, int width, int height, unsigned char* out)
{
    for (int row = 0; row < height; ++row)
        std::memcpy(out + static_cast<std::size_t>(row) * width,
                    plane.data + static_cast<std::ptrdiff_t>(top + row) * plane.stride + left,
                    static_cast<std::size_t>(width));
}

} // namespace

bool MoviePlayer::open(const std::string& path)
{
    return stream_.open(path) && stream_.info().fps_numerator > 0 && stream_.info().fps_denominator > 0;
}

MoviePlayer::~MoviePlayer()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
}

SDL_Texture* MoviePlayer::textureAt(int nowMs)
{
    if (!finished_) {
        // Multiplied before dividing, so that a frame's exact start time gives that frame, not the one
        // before.
        const th_info& info = stream_.info();
        advanceTo(static_cast<long long>(
            std::floor(movieTimeAt(nowMs) * info.fps_numerator / (info.fps_denominator * 1000.0))));
    }
    if (pictureStale_ && upload())
        pictureStale_ = false;
    return texture_;
}

void MoviePlayer::play(bool loop, int nowMs)
{
    if (finished_)
        restart();
    if (!playing_) {
        clockOriginMs_ = nowMs;
        playing_ = true;
    }
    looping_ = loop;
}

void MoviePlayer::pause(int nowMs)
{
    if (!playing_)
        return;
    movieTimeAtOrigin_ = movieTimeAt(nowMs);
    playing_ = false;
}

double MoviePlayer::movieTimeAt(int nowMs) const
{
    return playing_ ? movieTimeAtOrigin_ + (nowMs - clockOriginMs_) : movieTimeAtOrigin_;
}

void MoviePlayer::advanceTo(long long dueFrame)
{
    // After a long stall, whole passes of a looping movie are skipped rather than decoded.
    if (looping_ && passLength_ > 0 && dueFrame >= passStart_ + 2 * passLength_ && stream_.rewind()) {
        passStart_ = dueFrame - (dueFrame - passStart_) % passLength_;
        shownFrame_ = passStart_ - 1;
    }
    while (shownFrame_ < dueFrame) {
        if (stream_.decodeNext()) {
            ++shownFrame_;
            pictureStale_ = true;
            continue;
        }
        // The end of the file: a looping movie goes on with its first frame, keeping its time, so the
        // frames of the next pass follow at the same pace.
        const long long framesThisPass = shownFrame_ + 1 - passStart_;
        if (looping_ && framesThisPass > 0 && stream_.rewind()) {
            passLength_ = framesThisPass;
            passStart_ = shownFrame_ + 1;
            continue;
        }
        // A movie played once stays on its last frame.
        finished_ = true;
        playing_ = false;
        return;
    }
}

void MoviePlayer::restart()
{
    stream_.rewind();
    finished_ = false;
    movieTimeAtOrigin_ = 0.0;
    shownFrame_ = -1;
    passStart_ = 0;
}

bool MoviePlayer::upload()
{
    const th_info& info = stream_.info();
    const int width = static_cast<int>(info.pic_width);
    const int height = static_cast<int>(info.pic_height);
    if (!texture_ && renderer())
        texture_ =
            SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width, height);
    th_ycbcr_buffer planes;
    if (!texture_ || !stream_.picture(planes))
        return false;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const std::size_t lumaSize = static_cast<std::size_t>(width) * height;
    const std::size_t chromaSize = static_cast<std::size_t>(chromaWidth) * chromaHeight;
    planes_.resize(lumaSize + 2 * chromaSize);
    unsigned char* y = planes_.data();
    unsigned char* u = y + lumaSize;
    unsigned char* v = u + chromaSize;
    const int left = static_cast<int>(info.pic_x);
    const int top = static_cast<int>(info.pic_y);
    copyPlane(planes[0], left, top, width, height, y);
    copyPlane(planes[1], left / 2, top / 2, chromaWidth, chromaHeight, u);
    copyPlane(planes[2], left / 2, top / 2, chromaWidth, chromaHeight, v);
    return SDL_UpdateYUVTexture(texture_, nullptr, y, width, u, chromaWidth, v, chromaWidth) == 0;
}

std::unique_ptr<MovieSource> openMovie(std::string_view path)
{
    auto movie = std::make_unique<MoviePlayer>();
    if (!movie->open(ResolvePath(path)))
        return nullptr;
    return movie;
}

} // namespace platform::internal
