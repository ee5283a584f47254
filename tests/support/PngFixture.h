#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Writes an RGBA PNG whose pixel (x, y) has the alpha the function gives (white otherwise); true on success.
bool writeAlphaPng(const std::filesystem::path& path, int width, int height,
                   const std::function<int(int x, int y)>& alphaAt);

// A fresh temporary folder, removed with everything in it when the object goes away.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};
