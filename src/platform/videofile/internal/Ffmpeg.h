#pragma once

// FFmpeg's C headers, for the files of this service that use them.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform::internal
{

// FFmpeg's words for an error code.
std::string FfmpegError(int code);

} // namespace platform::internal
