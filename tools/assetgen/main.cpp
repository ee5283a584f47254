#include "Families.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

// assetgen --out GAME_DIR            writes dat/ and PlayList/ with the demo song into GAME_DIR
// assetgen --contact-sheet OUT.png   writes one review picture of every picture at 1:1
// assetgen --icons FOLDER NAME       writes the application icon NAME into FOLDER's hicolor theme
namespace
{

using namespace assetgen;

Pictures allPictures()
{
    Pictures pictures;
    addTitlePicture(pictures);
    addBossPictures(pictures);
    addBoardPictures(pictures);
    addPlayerPictures(pictures);
    addBulletSheets(pictures);
    return pictures;
}

int usage()
{
    std::fprintf(stderr, "usage: assetgen --out GAME_DIR | --contact-sheet OUT.png | --icons FOLDER NAME\n");
    return 2;
}

bool writeAll(const std::string& gameDir)
{
    // The movies take the longest; they encode beside everything else.
    bool moviesOk = false;
    std::thread movies([&] { moviesOk = writeMovies(gameDir); });
    bool ok = true;
    for (const Picture& picture : allPictures()) {
        if (!writePng(picture.surface, gameDir + "/" + picture.path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", picture.path.c_str());
            ok = false;
        }
    }
    ok = writeSoundEffects(gameDir) && ok;
    ok = writeBoardFont(gameDir) && ok;
    ok = writeDemoSong(gameDir) && ok;
    movies.join();
    return ok && moviesOk;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
        return writeIcons(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 3) {
        return usage();
    }
    if (std::strcmp(argv[1], "--out") == 0) {
        return writeAll(argv[2]) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "--contact-sheet") == 0) {
        Pictures pictures = allPictures();
        pictures.push_back({"dat/image/background/movie/nc153131.ogv (frame 0)", movieStill(0, 0.0)});
        pictures.push_back({"dat/image/background/movie/nc153128.ogv (frame 0)", movieStill(1, 0.0)});
        return writePng(makeContactSheet(pictures), argv[2]) ? 0 : 1;
    }
    return usage();
}
