// What keeping the song wheel up to date costs, to choose between a watcher polled every frame and a
// rescan when the wheel is shown or every few seconds: a full scan of a library of N song files (in
// folders of 50, two levels deep, as albums are kept), a scan after one file was added, and one poll of
// the watcher when nothing changed. The files are empty: a scan reads names and metadata only.
//   ./bench/song_scan_bench [N]        (default 1000)
// One line per figure, each starting "song_scan_bench ".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/SongLibrary.h"
#include "library/SongScanner.h"

namespace fs = std::filesystem;

namespace
{

// The median of `runs` timings of work, in microseconds.
template <class Work> double medianMicroseconds(int runs, Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

} // namespace

int main(int argc, char** argv)
{
    const int songs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const fs::path root = fs::temp_directory_path() / ("song_scan_bench." + std::to_string(::getpid()));
    for (int i = 0; i < songs; ++i) {
        const fs::path album =
            root / ("Artist " + std::to_string(i / 200)) / ("Album " + std::to_string(i / 50));
        fs::create_directories(album);
        std::ofstream(album / ("Track " + std::to_string(i % 50) + ".mp3"));
    }
    const std::vector<std::string> folders{root.string()};

    std::size_t listed = 0;
    const double scan = medianMicroseconds(21, [&] { listed = SongScanner::scan(folders).songs.size(); });
    std::printf("song_scan_bench songs=%zu full_scan_ms=%.2f\n", listed, scan / 1000.0);

    SongLibrary library(folders);
    const double idlePoll = medianMicroseconds(1001, [&] { library.refresh(); });
    std::printf("song_scan_bench idle_watcher_poll_us=%.2f\n", idlePoll);

    int added = 0;
    const double changed = medianMicroseconds(21, [&] {
        std::ofstream(root / "Artist 0" / "Album 0" / ("New " + std::to_string(added++) + ".mp3"));
        library.refresh();
    });
    std::printf("song_scan_bench poll_and_rescan_after_one_added_ms=%.2f songs_now=%zu\n", changed / 1000.0,
                library.songs().size());
    fs::remove_all(root);
    return 0;
}
