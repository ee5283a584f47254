#pragma once

// The text service's face to the frame core.
namespace platform::internal
{

bool textInit();
void textShutdown();

} // namespace platform::internal
