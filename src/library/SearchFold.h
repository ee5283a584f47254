#pragma once

#include <string>
#include <string_view>

// Song names and paths as the wheel's search compares them: two texts a player would call the same spell
// the same once folded. Full-width ASCII becomes ASCII, half-width katakana full-width (a separate voiced
// mark joining the kana before it, as do the combining marks of a decomposed file name), ASCII and
// full-width Latin letters lower case, hiragana katakana, and the ideographic space a space. Bytes that are
// not UTF-8 stay as they are.
namespace searchFold
{

std::string fold(std::string_view text);

} // namespace searchFold
