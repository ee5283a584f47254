#pragma once

#include <gtest/gtest.h>

#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"

// A test with a headless run of its own: no device, no window, the mixer advancing exactly one frame
// (800 samples at 48 kHz) per ScreenFlip. Started before each test and ended after it.
class HeadlessTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        platform::RunOptions options;
        options.headless = true;
        platform::Configure(options);
        ASSERT_EQ(platform::Init(), 0);
    }
    void TearDown() override { platform::End(); }

    static void advance(int frames)
    {
        for (int i = 0; i < frames; ++i)
            platform::ScreenFlip();
    }
};
