#pragma once

#include <optional>
#include <string>

namespace testsupport
{

// Sets an environment variable of this process (UTF-8) for whatever reads it from now on; nullopt removes it.
void setEnvironment(const std::string& name, const std::optional<std::string>& value);

} // namespace testsupport
