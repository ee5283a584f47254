#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/HeadlessSession.h"

// A headless session for a whole test program: started before the first test, ended after the last.
// Register it once per program with ::testing::AddGlobalTestEnvironment(new HeadlessPlatform).
class HeadlessPlatform : public ::testing::Environment
{
  public:
    void SetUp() override;
    void TearDown() override;
    // The running session, for suites that drive the frames themselves.
    testsupport::HeadlessSession& running() { return *session; }

  private:
    std::unique_ptr<testsupport::HeadlessSession> session;
};
