/*
 * Checks a list of recent files that lives in a DefaultsStore: the newest path comes first, a path
 * appears once, and at most ten are held. A change made to the setting itself shows at the next
 * paths() call, so the store is what counts.
 */
#include "settings/RecentDocuments.h"

#include <gtest/gtest.h>

#include "platform/DefaultsStore.h"

namespace tessarel {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(RecentDocumentsTest, NewestFirstOnceEachAndAtMostTen)
{
    DefaultsStore store;
    RecentDocuments recent(store);
    EXPECT_TRUE(recent.paths().empty());
    recent.add("/scores/a.qv");
    recent.add("/scores/b.qvp");
    // Adding a listed path again moves it to the front instead of making a second entry.
    recent.add("/scores/a.qv");
    EXPECT_EQ(recent.paths(), (Paths {"/scores/a.qv", "/scores/b.qvp"}));

    // Twelve more paths overflow the ten places: 11 down to 2 remain, and 1, 0 and both earlier
    // files drop off.
    for (int index = 0; index < 12; ++index)
        recent.add("/scores/" + std::to_string(index) + ".qv");
    const Paths kept = recent.paths();
    ASSERT_EQ(kept.size(), RecentDocuments::maxEntries);
    EXPECT_EQ(kept.front(), "/scores/11.qv");
    EXPECT_EQ(kept.back(), "/scores/2.qv");

    // Another run reads the same list from the settings.
    EXPECT_EQ(RecentDocuments(store).paths(), kept);
    recent.remove("/scores/11.qv");
    EXPECT_EQ(recent.paths().front(), "/scores/10.qv");
    recent.clear();
    EXPECT_TRUE(recent.paths().empty());
}

TEST(RecentDocumentsTest, PathsThatCannotBeReopenedAreNotKept)
{
    DefaultsStore store;
    RecentDocuments recent(store);
    recent.add("");
    recent.add("relative.qv");
    // Line breaks separate the entries in the setting, so a path holding one could not be read
    // back whole.
    recent.add("/odd\nname.qv");
    EXPECT_TRUE(recent.paths().empty());
    // A hand-edited setting: blank and relative lines and repeats are skipped.
    store.setValue(RecentDocuments::key, "\n/a.qv\nb.qv\n/a.qv\n/c.qv");
    EXPECT_EQ(recent.paths(), (Paths {"/a.qv", "/c.qv"}));
}

}  // namespace
}  // namespace tessarel
