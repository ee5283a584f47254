#include "support/HeadlessPlatform.h"

#include "platform/Runtime.h"
#include "platform/System.h"

void HeadlessPlatform::SetUp()
{
    platform::RunOptions options;
    options.headless = true;
    platform::Configure(options);
    ASSERT_EQ(platform::Init(), 0);
}

void HeadlessPlatform::TearDown()
{
    platform::End();
}
