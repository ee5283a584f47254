/*
 * Ties the platform's start and end to the session object's lifetime.
 */
#include "support/HeadlessPlatform.h"

void HeadlessPlatform::SetUp()
{
    session = std::make_unique<testsupport::HeadlessSession>();
    ASSERT_TRUE(session->started());
}

void HeadlessPlatform::TearDown()
{
    session.reset();
}
