/*
 * Writes through the map's subscript but reads with find, so a lookup never adds a key.
 */
#include "scene/Parameter.h"

void Parameter::set(const std::string& key, int value)
{
    values[key] = value;
}

int Parameter::get(const std::string& key) const
{
    auto found = values.find(key);
    return found == values.end() ? -1 : found->second;
}
