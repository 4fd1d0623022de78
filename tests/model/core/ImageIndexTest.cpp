/*
 * Checks that an index from image ids to objects finds each entry, for dense ids as well as widely
 * scattered ones. Each case fills the index in one assign from a list of id and raw pointer pairs,
 * while a separate vector owns the notes. It looks ids up before the assign, after it and after a
 * clear.
 */
#include "model/core/ImageIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

TEST(ImageIndex, FindsEveryIdAndKeepsTheFirstOfADuplicate)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
    };
    std::vector<int32_t> consecutive;
    for (int32_t id = 1; id <= 3000; ++id)
        consecutive.push_back(id);
    // Ids a damaged file may hold: far apart, the extremes, multiples of a power of two.
    std::vector<int32_t> spread {INT_MIN, INT_MAX, -7, 1 << 30, (1 << 30) + 64};
    for (int32_t k = 1; k <= 2000; ++k)
        spread.push_back(k * 4096);
    for (const Case& row : {Case {"consecutive", consecutive}, Case {"spread", spread}}) {
        SCOPED_TRACE(row.name);
        std::vector<std::shared_ptr<LMNote>> notes;
        std::vector<ImageIndex::Entry> entries;
        for (const int32_t id : row.ids) {
            notes.push_back(LMNote::create(LMNote::quarterCode));
            entries.push_back({id, notes.back().get()});
        }
        auto later = LMNote::create(LMNote::quarterCode);
        // The repeated id comes last: 6 in the consecutive case, 4096 in the spread one. The size
        // must not count it, and the lookup must still give notes[5] rather than later.
        entries.push_back({row.ids[5], later.get()});
        ImageIndex index;
        EXPECT_EQ(index.find(row.ids[0]), nullptr);
        index.assign(entries);
        ASSERT_EQ(index.size(), row.ids.size());
        for (size_t i = 0; i < row.ids.size(); ++i)
            ASSERT_EQ(index.find(row.ids[i]), notes[i].get()) << row.ids[i];
        // None of these three ids is in either case, though -8 lies next to -7, and 3001 and 0 lie
        // just outside 1 to 3000.
        EXPECT_EQ(index.find(-8), nullptr);
        EXPECT_EQ(index.find(3001), nullptr);
        EXPECT_EQ(index.find(0), nullptr);
        index.clear();
        EXPECT_EQ(index.find(row.ids[5]), nullptr);
    }
}

}  // namespace
}  // namespace tessarel
