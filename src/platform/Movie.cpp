#include "platform/Movie.h"

#include "platform/Files.h"
#include "platform/MoviePlayer.h"
#include "platform/System.h"
#include "platform/internal/Subsystems.h"

namespace platform {

int PlayMovieToGraph(int graph, int playType, bool)
{
    internal::MovieSource* movie = internal::movieOfGraph(graph);
    if (!movie)
        return -1;
    movie->play(playType == DX_PLAYTYPE_LOOP, GetNowCount());
    return 0;
}

int PauseMovieToGraph(int graph, bool)
{
    internal::MovieSource* movie = internal::movieOfGraph(graph);
    if (!movie)
        return -1;
    movie->pause(GetNowCount());
    return 0;
}

int GetMovieStateToGraph(int graph)
{
    internal::MovieSource* movie = internal::movieOfGraph(graph);
    if (!movie)
        return -1;
    // A movie played once ends when its last frame is passed, which is found by decoding up to now.
    movie->textureAt(GetNowCount());
    return movie->state();
}

namespace internal {

std::unique_ptr<MovieSource> openMovie(std::string_view path)
{
    auto movie = std::make_unique<MoviePlayer>();
    if (!movie->open(ResolvePath(path)))
        return nullptr;
    return movie;
}

} // namespace internal

} // namespace platform
