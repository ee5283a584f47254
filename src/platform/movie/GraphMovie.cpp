#include "platform/Movie.h"
#include "platform/System.h"
#include "platform/internal/Graphs.h"

namespace platform {

namespace {

internal::MovieSource* movieOf(int graph)
{
    internal::Graph* entry = internal::graphTable().find(graph);
    return entry ? entry->movie.get() : nullptr;
}

} // namespace

int PlayMovieToGraph(int graph, int playType, bool)
{
    internal::MovieSource* movie = movieOf(graph);
    if (!movie)
        return -1;
    movie->play(playType == DX_PLAYTYPE_LOOP, GetNowCount());
    return 0;
}

int PauseMovieToGraph(int graph, bool)
{
    internal::MovieSource* movie = movieOf(graph);
    if (!movie)
        return -1;
    movie->pause(GetNowCount());
    return 0;
}

int GetMovieStateToGraph(int graph)
{
    internal::MovieSource* movie = movieOf(graph);
    return movie ? movie->state() : -1;
}

} // namespace platform
