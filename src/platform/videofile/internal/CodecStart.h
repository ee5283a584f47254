#pragma once

#include <string>

#include "platform/videofile/internal/CodecChoice.h"
#include "platform/videofile/internal/MediaOutput.h"

namespace platform::internal
{

// A stream of the output and the encoder that fills it.
struct EncodedStream {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

// Allocates the encoder named codecName; set it up before passing it to StartStream. Null with the reason
// in *error when FFmpeg lacks it.
AVCodecContext* NewEncoder(const char* codecName, std::string* error);
// Opens codec with options and adds its stream to output; false with the reason in *error.
bool StartStream(MediaOutput& output, AVCodecContext* codec, const CodecOptions& options,
                 EncodedStream* started, std::string* error);

} // namespace platform::internal
