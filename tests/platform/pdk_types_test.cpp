// The kit's types: tags with their most significant byte first.
#include <gtest/gtest.h>

#include "pdk_types.h"

TEST(PdkTypes, TagsAreMostSignificantByteFirst) {
    EXPECT_EQ(MAKETAG('S', 'O', 'M', 'S'), 0x534F4D53u);
    EXPECT_EQ(MAKETAG('E', '\x03', 'T', 'P'), 0x45035450u);
}
