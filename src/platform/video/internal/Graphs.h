#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/system/HandleTable.h"
#include "platform/video/MovieSource.h"

// Graph handles: pictures (whole files or cells of a sheet sharing one texture) and movies.
namespace platform::internal
{

// A decoded picture file as a texture, shared by every graph cut from it.
class Picture
{
  public:
    Picture(SDL_Texture* texture, std::string path, int width, int height, bool translucent);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Size of the whole file in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // The texture to draw: with transFlag false a translucent picture is drawn from an opaque copy
    // (its alpha ignored), made from the file the first time it is needed.
    SDL_Texture* texture(bool transFlag);

  private:
    SDL_Texture* texture_;
    SDL_Texture* opaqueTexture_ = nullptr;
    std::string path_;
    int width_;
    int height_;
    bool translucent_;
};

// One graph handle: a picture (or a cell of it) or a movie.
struct Graph {
    std::shared_ptr<Picture> picture;
    SDL_Rect source{};
    std::unique_ptr<MovieSource> movie;
};

// What a draw needs of a graph.
struct GraphView {
    SDL_Texture* texture = nullptr;
    const SDL_Rect* source = nullptr;
    // Size of the texture as a whole (for texture coordinates).
    int textureWidth = 0;
    int textureHeight = 0;
    // Size of the graph.
    float width = 0.0f;
    float height = 0.0f;
};

// Every graph handle of the session.
HandleTable<Graph>& graphTable();
// False when the handle names no graph or the movie has no frame yet.
bool viewGraph(int handle, bool transFlag, GraphView& view);

} // namespace platform::internal
