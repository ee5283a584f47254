/*
 * Loads, cuts, measures and releases graphs, and resolves their handles for drawing. A graph in
 * the table holds either a movie or a shared picture with the source rectangle it shows, so sheet
 * cells use one texture between them. Draw functions reach this state through viewGraph. Pictures
 * need an active SDL renderer before they can load, and movies need an opener installed through
 * setMovieOpener.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/system/Files.h"
#include "platform/system/HandleRelease.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/Graphs.h"
#include "platform/video/internal/PictureFile.h"

namespace platform
{

namespace internal
{

namespace
{

bool isMoviePath(std::string_view path)
{
    constexpr std::string_view extension = ".ogv";
    if (path.size() < extension.size())
        return false;
    auto tail = path.substr(path.size() - extension.size());
    // Only the path's characters are lowered, so the extension constant must stay in lower case.
    // The cast matters because std::tolower is undefined for negative char values, which non-ASCII
    // paths can contain.
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Any alpha below 255 counts, including fully transparent pixels. The result decides whether
// Picture::texture ever needs a second, opaque texture.
bool hasTranslucentPixels(const SDL_Surface& surface)
{
    for (int y = 0; y < surface.h; ++y)
        for (int x = 0; x < surface.w; ++x)
            if (alphaAt(surface, x, y) != 255)
                return true;
    return false;
}

// Answers null when there is no renderer yet, the file cannot be read or the texture cannot be
// created. The path is kept in the picture because the opaque copy is later made from the file
// again.
std::shared_ptr<Picture> loadPicture(std::string_view path)
{
    SDL_Renderer* renderer = activeRenderer().sdl();
    if (!renderer)
        return nullptr;
    SurfacePtr surface = loadRgbaPicture(path);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    if (!texture)
        return nullptr;
    return std::make_shared<Picture>(texture, std::string(path), surface->w, surface->h,
                                     hasTranslucentPixels(*surface));
}

} // namespace

// Takes ownership of the texture, which the destructor frees.
Picture::Picture(SDL_Texture* texture, std::string path, int width, int height, bool translucent)
    : texture_(texture), path_(std::move(path)), width_(width), height_(height), translucent_(translucent)
{
}

Picture::~Picture()
{
    SDL_DestroyTexture(texture_);
    if (opaqueTexture_)
        SDL_DestroyTexture(opaqueTexture_);
}

// Ignoring alpha needs a separate texture for a translucent picture. It is built on the first draw
// without transFlag and then kept. If it cannot be built, the normal texture is used and the next
// such draw tries again.
SDL_Texture* Picture::texture(bool transFlag)
{
    if (transFlag || !translucent_)
        return texture_;
    if (!opaqueTexture_) {
        SurfacePtr surface = loadRgbaPicture(path_);
        if (!surface)
            return texture_;
        auto* bytes = static_cast<Uint8*>(surface->pixels);
        // Alpha is the fourth byte of a pixel. Rows are stepped by pitch because SDL may pad them
        // beyond width * 4.
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                bytes[y * surface->pitch + x * 4 + 3] = 255;
        opaqueTexture_ = SDL_CreateTextureFromSurface(activeRenderer().sdl(), surface.get());
        if (!opaqueTexture_)
            return texture_;
    }
    return opaqueTexture_;
}

HandleTable<Graph>& graphTable()
{
    static HandleTable<Graph> table{HandleKind::graph};
    return table;
}

// Fills the view for one draw. For pictures, view.source points into the graph's table entry, so
// the view must not be kept after the graph is released.
bool viewGraph(int handle, bool transFlag, GraphView& view)
{
    Graph* graph = graphTable().find(handle);
    if (!graph)
        return false;
    // Movies are handled first because a movie graph has no picture to dereference. Their frame is
    // chosen by the game clock, and a movie without a texture to show makes the lookup fail.
    if (graph->movie) {
        view.texture = graph->movie->textureAt(GetNowCount());
        view.source = nullptr;
        view.textureWidth = graph->movie->width();
        view.textureHeight = graph->movie->height();
        view.width = static_cast<float>(view.textureWidth);
        view.height = static_cast<float>(view.textureHeight);
        return view.texture != nullptr;
    }
    view.texture = graph->picture->texture(transFlag);
    view.source = &graph->source;
    view.textureWidth = graph->picture->width();
    view.textureHeight = graph->picture->height();
    view.width = static_cast<float>(graph->source.w);
    view.height = static_cast<float>(graph->source.h);
    return true;
}

// SDL frees a renderer's textures along with it, so graphs must be released while the renderer
// still exists, or their destructors would free textures a second time.
void releaseGraphs()
{
    graphTable().clear();
}

namespace
{

MovieOpener& movieOpener()
{
    static MovieOpener opener = nullptr;
    return opener;
}

} // namespace

void setMovieOpener(MovieOpener opener)
{
    movieOpener() = opener;
}

// Null both for an unknown handle and for a picture graph. The graph keeps ownership of the movie.
MovieSource* movieOfGraph(int graph)
{
    Graph* entry = graphTable().find(graph);
    return entry ? entry->movie.get() : nullptr;
}

} // namespace internal

int LoadGraph(std::string_view path, bool)
{
    using namespace internal;
    if (isMoviePath(path)) {
        auto movie = movieOpener() ? movieOpener()(ResolvePath(path)) : nullptr;
        if (!movie)
            return -1;
        Graph graph;
        graph.movie = std::move(movie);
        return graphTable().add(std::move(graph));
    }
    auto picture = loadPicture(path);
    if (!picture)
        return -1;
    Graph graph;
    // The size has to be read before the picture is moved into the graph on the next step.
    graph.source = {0, 0, picture->width(), picture->height()};
    graph.picture = std::move(picture);
    return graphTable().add(std::move(graph));
}

int LoadDivGraph(std::string_view path, int allNum, int xNum, int yNum, int cellWidth, int cellHeight,
                 int* handles, bool)
{
    using namespace internal;
    if (!handles || allNum <= 0)
        return -1;
    // The handles are cleared before the remaining checks, so a failure after this point leaves -1
    // in all allNum places and no stale handles.
    std::fill(handles, handles + allNum, -1);
    if (xNum <= 0 || yNum <= 0 || cellWidth <= 0 || cellHeight <= 0 || allNum > xNum * yNum)
        return -1;
    auto picture = loadPicture(path);
    if (!picture || picture->width() < xNum * cellWidth || picture->height() < yNum * cellHeight)
        return -1;
    for (int cell = 0; cell < allNum; ++cell) {
        Graph graph;
        graph.picture = picture;
        // With 4 columns of 32 x 32 cells, cell 5 is in column 1 of row 1 and starts at (32, 32).
        // The shared texture lives until the last graph using it is released.
        graph.source = {(cell % xNum) * cellWidth, (cell / xNum) * cellHeight, cellWidth, cellHeight};
        handles[cell] = graphTable().add(std::move(graph));
    }
    return 0;
}

int DeleteGraph(int handle, bool)
{
    // A handle of another kind goes to the generic release, which is how this call can also free a
    // sound.
    if (!isHandleOf(handle, HandleKind::graph))
        return internal::releaseHandleOfAnyKind(handle);
    return internal::graphTable().release(handle) ? 0 : -1;
}

int GetGraphSizeF(int handle, float* width, float* height)
{
    internal::Graph* graph = internal::graphTable().find(handle);
    if (!graph)
        return -1;
    // A sheet cell reports its own size, not the sheet's. Either output pointer may be null.
    const bool movie = graph->movie != nullptr;
    if (width)
        *width = static_cast<float>(movie ? graph->movie->width() : graph->source.w);
    if (height)
        *height = static_cast<float>(movie ? graph->movie->height() : graph->source.h);
    return 0;
}

} // namespace platform
