#pragma once

#include <gtest/gtest.h>

// Starts the platform headless (offscreen target, no audio device, virtual clock) once for the whole
// test program; it stays up until the program exits.
void startHeadlessPlatform();

// A test that draws or loads pictures, fonts or movies through the platform.
class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { startHeadlessPlatform(); }
};
