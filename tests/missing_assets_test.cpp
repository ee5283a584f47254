// The game starts and runs through the title and the music select with any one file of dat/ missing or
// corrupt: a picture, movie, sound or font that cannot be read draws or plays as nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/GameProcess.h"
#include "support/SharedFiles.h"

namespace
{

namespace fs = std::filesystem;

// Title, a press of the shot key into the music select, the wheel turned both ways.
constexpr const char* kInput = "20 Z\n60-100 RIGHT\n130-160 LEFT\n";
constexpr int kFrames = 200;

enum class Damage { missing, corrupt };

struct Case {
    // The file's path under the game folder, e.g. "dat/image/board/title.png".
    std::string file;
    Damage damage;
};

// Every file of the built game's dat/ folder (the suites run in the game folder), each damaged both ways.
std::vector<Case> everyAsset()
{
    std::vector<Case> cases;
    std::error_code error;
    for (fs::recursive_directory_iterator it("dat", error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        const std::string file = it->path().generic_string();
        cases.push_back({file, Damage::missing});
        cases.push_back({file, Damage::corrupt});
    }
    return cases;
}

// The file's first half as it was, its second half with every byte inverted: headers that parse, followed
// by data that does not.
std::string corrupted(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

// A game folder of its own: the program (so that it finds no other dat/ beside itself) with what lies
// beside it (on Windows its fonts), the song folder, and every file of dat/ but the damaged one, all shown
// through links where the system makes them. Windows' libraries stay in the game folder, where the program
// finds them through PATH: this suite has them loaded, and Windows removes no name of a file in use.
void makeGameFolder(const fs::path& folder, const Case& damaged)
{
    const fs::path game = fs::current_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        if (entry.path().filename() == "dat" || entry.path().extension() == ".dll")
            continue;
        if (entry.is_directory())
            fixtures::shareFolder(entry.path(), folder / entry.path().filename());
        else
            fixtures::shareFile(entry.path(), folder / entry.path().filename());
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "dat")) {
        const fs::path relative = fs::relative(entry.path(), game);
        if (entry.is_directory()) {
            fs::create_directories(folder / relative);
        } else if (relative.generic_string() != damaged.file) {
            fixtures::shareFile(entry.path(), folder / relative);
        } else if (damaged.damage == Damage::corrupt) {
            fixtures::writeBytes(folder / relative, corrupted(entry.path()));
        }
    }
}

class MissingAssets : public ::testing::TestWithParam<Case>
{
};

TEST_P(MissingAssets, GameRunsThroughTitleAndMusicSelect)
{
    const Case& damaged = GetParam();
#ifdef _WIN32
    static const bool librariesOnPath = [] {
        const char* path = std::getenv("PATH");
        testsupport::setEnvironment("PATH", platform::Utf8FromPath(fs::current_path()) +
                                                (path ? ";" + std::string(path) : ""));
        return true;
    }();
    ASSERT_TRUE(librariesOnPath);
#endif
    fixtures::TempFolder folder;
    makeGameFolder(folder.path(), damaged);
    fixtures::writeBytes(folder / "input.txt", kInput);
    // The program is started from the current folder: this one's copy.
    fixtures::WorkingDirectory inside(folder.path());
    const testsupport::GameRun run = testsupport::runGame(
        {"--headless", "--frames", std::to_string(kFrames), "--input", "input.txt"}, {}, 120);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.damage == Damage::missing ? "Missing_" : "Corrupt_";
    for (char c : info.param.file.substr(4))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryDatFile, MissingAssets, ::testing::ValuesIn(everyAsset()), caseName);

TEST(MissingAssetsFolder, HasTheBuiltAssets)
{
    EXPECT_GT(everyAsset().size(), 60u) << "the suite runs in the built game folder";
}

} // namespace
