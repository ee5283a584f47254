#pragma once

#include <string>
#include <vector>

namespace testsupport
{

// Writes a Theora .ogv movie whose frame i is a flat grey of luma levels[i] (chroma neutral), at
// framesPerSecond. Answers false when the file cannot be written.
bool writeGreyMovie(const std::string& path, int width, int height, int framesPerSecond,
                    const std::vector<unsigned char>& levels);

} // namespace testsupport
