/*
 * Accepts exactly the names CodecsFor has codecs for; the quality passed does not matter.
 */
#include "platform/videofile/VideoFile.h"

#include "platform/videofile/internal/CodecChoice.h"

namespace platform
{

bool IsVideoFileName(std::string_view path)
{
    return internal::CodecsFor(path, VideoQuality::standard).has_value();
}

} // namespace platform
