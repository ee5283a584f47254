#pragma once

#include "platform/system/Runtime.h"

#include <optional>

// The window scale a run takes without asking the player: the command line's, 1 when headless and, for a
// watched replay, the size the launcher chose last (savedSize, an index into the launcher's sizes; its
// first size when it never chose one). nullopt when the launcher must ask.
std::optional<double> windowScaleWithoutAsking(const platform::RunOptions& run, bool watchingReplay,
                                               int savedSize);
