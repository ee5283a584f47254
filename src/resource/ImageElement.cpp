/*
 * Builds the picture elements by using each file twice: once scanned for the opaque runs of the
 * hit tests, once loaded as graphs for drawing.
 */
#include "resource/ImageElement.h"

#include "platform/video/Graphics.h"
#include "resource/ImageOutline.h"

ImageElementEx::ImageElementEx(std::string_view path)
{
    segments = scanOpaqueRuns(path, 1);
    handle = platform::LoadGraph(path, false);
}

ImageElementEx::ImageElementEx(std::string_view path, const Size& registeredSize) : ImageElementEx(path)
{
    size = std::make_shared<Size>(registeredSize.width, registeredSize.height);
}

ImageBulletElementEx::ImageBulletElementEx(std::string_view path, const Size& imageSize)
{
    size = std::make_shared<Size>(imageSize.width, imageSize.height);
    segments = scanOpaqueRuns(path, kImageCount);
    // Set before the load, so that a handle it does not fill in reads as -1.
    handles.fill(-1);
    platform::LoadDivGraph(path, kImageCount, kImageCount, 1, imageSize.width, imageSize.height,
                           handles.data(), false);
}
