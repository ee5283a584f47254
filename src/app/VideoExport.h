#pragma once

#include "app/CommandLine.h"
#include "sharing/VideoExportJob.h"

// The exit code of an export stopped by SIGINT or SIGTERM, as a shell reports a process ended by SIGINT.
constexpr int kInterruptedExitCode = 130;

// --export-video: plays the replay headless from its song's loading to a few seconds of its result panel,
// every frame drawn, and writes each frame's picture with the sound mixed as it is shown to the video file.
// The process's exit code.
int exportVideo(const CommandLine& commandLine);
