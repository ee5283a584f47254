// Replays seed inputs through a fuzzer's entry point without libFuzzer, so that any compiler's build can
// run them as a test: every file named on the command line, or found in a folder named there, is read
// whole and passed once to LLVMFuzzerTestOneInput, after LLVMFuzzerInitialize when the fuzzer has one.
// A fault aborts the program; the file being fed is printed first, so the failing seed is named.
#include "platform/system/Utf8Path.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak: a fuzzer that needs no set-up leaves it undefined, and its address is then null.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> seeds;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    seeds.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i])) {
            seeds.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "%s: no such seed file or folder\n", argv[i]);
            return 2;
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "usage: %s SEED-FILE-OR-FOLDER...  (no seeds found)\n", argv[0]);
        return 2;
    }
    std::sort(seeds.begin(), seeds.end());
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path& seed : seeds) {
        std::printf("%s\n", platform::Utf8FromPath(seed).c_str());
        std::fflush(stdout);
        std::ifstream in(seed, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu seeds passed\n", seeds.size());
    return 0;
}
