/*
 * Runs a single TrimStr case as a minimal check that the test setup builds and links.
 */
#include <gtest/gtest.h>
#include "support/text.hpp"
TEST(Smoke, Trim) { EXPECT_EQ(tessaro::TrimStr("  a "), "a"); }
