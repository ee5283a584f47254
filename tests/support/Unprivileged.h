#pragma once

#include <functional>

namespace testsupport
{

// Runs body in a child process that permission bits apply to: as the unprivileged user "nobody" when
// the tests run as root, as the same user otherwise. Answers body's answer, or -1 when the child could not
// be made or ended otherwise (always on Windows, where no child can run a function of this process).
int runUnprivileged(const std::function<int()>& body);

} // namespace testsupport
