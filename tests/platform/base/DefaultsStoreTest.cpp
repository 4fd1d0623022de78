/*
 * Checks how a DefaultsStore reads stored text as numbers and flags, and that values written by
 * the typed setters come back unchanged. The first test puts each row's text through three
 * getters; the second sets four values, removes one, then lists and syncs the rest.
 */
#include <gtest/gtest.h>

#include "platform/DefaultsStore.h"

namespace tessarel {
namespace {

TEST(DefaultsStoreTest, TypedGettersReadNumbersAndNumericTextAndGiveZeroOtherwise)
{
    struct Case {
        const char* stored;
        int32_t integer;
        float real;
        // Not simply a non-zero number: "YES" and "1e60" are true though both numeric getters give
        // 0.
        bool flag;
    };
    const Case cases[] = {
        {"3", 3, 3.0f, true},
        {"3.75", 3, 3.75f, true},
        {"-2.5", -2, -2.5f, true},
        {" 12", 12, 12.0f, true},
        {"0", 0, 0.0f, false},
        {"true", 0, 0.0f, true},
        {"YES", 0, 0.0f, true},
        {"no", 0, 0.0f, false},
        {"Times", 0, 0.0f, false},
        {"", 0, 0.0f, false},
        {"7 minutes", 7, 7.0f, true},
        // Beyond an int or a float: unreadable rather than wrapped.
        {"99999999999", 0, 99999999999.0f, true},
        {"1e60", 0, 0.0f, true},
    };
    DefaultsStore store;
    for (const Case& row : cases) {
        // One key is overwritten on every pass, so a value left from the row before would fail the
        // next.
        store.setValue("Key", row.stored);
        EXPECT_EQ(store.integerForKey("Key"), row.integer) << row.stored;
        EXPECT_EQ(store.floatForKey("Key"), row.real) << row.stored;
        EXPECT_EQ(store.boolForKey("Key"), row.flag) << row.stored;
    }
    EXPECT_FALSE(store.contains("Missing"));
    EXPECT_EQ(store.integerForKey("Missing"), 0);
    EXPECT_FALSE(store.boolForKey("Missing"));
    // Only here and in contains does a missing key differ from a stored "0".
    EXPECT_FALSE(store.stringForKey("Missing").has_value());
}

TEST(DefaultsStoreTest, SettersReadBackExactly)
{
    DefaultsStore store;
    store.setFloat("Red", 0.5588f);
    store.setInteger("Mask", 0x40000);
    store.setBool("On", true);
    store.setString("Font", "Helvetica-Bold");
    EXPECT_EQ(store.floatForKey("Red"), 0.5588f);
    EXPECT_EQ(store.integerForKey("Mask"), 0x40000);
    EXPECT_TRUE(store.boolForKey("On"));
    EXPECT_EQ(store.stringForKey("Font"), std::optional<std::string>("Helvetica-Bold"));
    store.remove("Mask");
    EXPECT_FALSE(store.contains("Mask"));
    // Sorted by name, not in the order set (Red, On, Font).
    EXPECT_EQ(store.keys(), (std::vector<std::string> {"Font", "On", "Red"}));
    EXPECT_EQ(store.sync(), DefaultsStore::SyncStatus::Ok);
}

}  // namespace
}  // namespace tessarel
