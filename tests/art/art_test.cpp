#include <gtest/gtest.h>
TEST(ArtPlaceholder, Builds) {}
