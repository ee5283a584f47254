/*
 * Finds the movie behind a graph handle and forwards play, pause and state calls to it with the
 * current GetNowCount time.
 */
#include "platform/movie/Movie.h"
#include "platform/system/System.h"
#include "platform/video/MovieSource.h"

namespace platform
{

int PlayMovieToGraph(int graph, int playType, bool)
{
    internal::MovieSource* movie = internal::movieOfGraph(graph);
    if (!movie)
        return -1;
    // Any play type but DX_PLAYTYPE_LOOP plays once.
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
    return movie ? movie->state() : -1;
}

} // namespace platform
