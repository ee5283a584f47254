#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Small picture files written by a test for itself, in a folder of its own.
namespace testsupport
{

// A fresh folder under the system's temporary folder, removed with its contents when destroyed.
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of a file in the folder.
    std::string path(std::string_view name) const;

  private:
    std::filesystem::path root_;
};

// Writes a width x height PNG whose pixel (x, y) is colour(x, y), given as 0xAARRGGBB. True on success.
bool writePng(const std::string& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& colour);

// Reads a PNG as 0xAARRGGBB pixels; empty when it cannot be read.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
PngPixels readPng(const std::string& path);

} // namespace testsupport
