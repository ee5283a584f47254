#pragma once

#include <string_view>

// The order in which songs are listed: names compared without regard to case (ASCII letters), with every
// run of digits compared by its number, so "Track 2" comes before "Track 10". Bytes are compared as
// unsigned, so the order does not depend on the locale or the filesystem.
namespace naturalOrder
{

// Below zero when a comes first, zero when the two are alike (the same but for case or leading zeros),
// above zero when b comes first.
int compare(std::string_view a, std::string_view b);

} // namespace naturalOrder
