// Object addresses to numbers: every address keeps the first number it was
// given, through the table's growth, a reserve and a swap; addresses never
// given are not found, however full the table is.
#include "platform/IdentityMap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {
namespace {

TEST(IdentityMap, EveryAddressKeepsItsFirstNumberAsTheTableGrows)
{
    // Sizes at and around the points where the table grows.
    for (const std::size_t count : {std::size_t {0}, std::size_t {1}, std::size_t {11}, std::size_t {12},
                                    std::size_t {13}, std::size_t {24}, std::size_t {25}, std::size_t {5000}}) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (reserved ? " reserved" : " grown"));
            std::vector<char> objects(2 * count + 1);
            IdentityMap map;
            if (reserved)
                map.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_TRUE(map.insert(&objects[2 * i], static_cast<std::int32_t>(i)));
            // Again: the first number stays.
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_FALSE(map.insert(&objects[2 * i], -1));
            EXPECT_EQ(map.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::int32_t* found = map.find(&objects[2 * i]);
                ASSERT_NE(found, nullptr) << i;
                EXPECT_EQ(*found, static_cast<std::int32_t>(i));
                EXPECT_FALSE(map.contains(&objects[2 * i + 1]));
            }
            EXPECT_FALSE(map.contains(&objects[2 * count]));
            EXPECT_FALSE(map.insert(nullptr, 7));
            EXPECT_EQ(map.find(nullptr), nullptr);
        }
    }
}

TEST(IdentityMap, SwapAndClearHandOverOrDropEverything)
{
    std::vector<char> objects(100);
    IdentityMap full;
    for (std::size_t i = 0; i < 50; ++i)
        full.insert(&objects[i], static_cast<std::int32_t>(i));
    IdentityMap empty;
    empty.swap(full);
    EXPECT_EQ(full.size(), 0u);
    EXPECT_FALSE(full.contains(&objects[3]));
    EXPECT_TRUE(full.insert(&objects[3], 9));
    EXPECT_EQ(*full.find(&objects[3]), 9);
    ASSERT_EQ(empty.size(), 50u);
    EXPECT_EQ(*empty.find(&objects[49]), 49);
    EXPECT_FALSE(empty.contains(&objects[50]));
    empty.clear();
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_FALSE(empty.contains(&objects[49]));
    EXPECT_TRUE(empty.insert(&objects[49], 1));
}

}  // namespace
}  // namespace tessarel
