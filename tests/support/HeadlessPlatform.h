#pragma once

#include <gtest/gtest.h>

// Runs a test program on the headless platform: opened before the first test, closed after the last.
// Register it once per program with ::testing::AddGlobalTestEnvironment(new HeadlessPlatform).
class HeadlessPlatform : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};
