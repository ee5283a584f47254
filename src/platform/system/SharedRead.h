#pragma once

#include <cstdio>
#include <string_view>

// Files read over a long time (a song analysed on the worker, an audition or the music streamed while it
// plays) that the player may rename or remove meanwhile, as Linux lets any open file be: Windows opens a
// file for that only when asked, which the decoding libraries' own opening does not do.
namespace platform
{

// A descriptor reading the file at path (UTF-8), or -1 with errno set: EBUSY when another program holds the
// file open without sharing it, as only Windows lets a program do.
int OpenSharedForReading(std::string_view path);
// Closes a descriptor OpenSharedForReading gave.
void CloseSharedForReading(int descriptor);
// The same file as a C stream (closed with fclose), or null with errno set as above.
std::FILE* OpenSharedStream(std::string_view path);

} // namespace platform
