/*
 * Checks the archive form of copied music at its edges, using streams put together by hand. An
 * empty copy must encode to exactly the bytes of an empty list and decode back to no images, while
 * streams that are no proper list of score objects must be refused with a reason. The lists start
 * from handList, and the tests add what follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../support/HandStream.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "model/core/ArchiveContext.h"

namespace tessarel::test {
namespace {

// The root of our form: a mutable array, its count in one "i" group, then its
// objects, each in an "@" group.
HandStream handList(int32_t count)
{
    // The root object is left open, so that the caller can add members before ending it.
    HandStream out;
    out.group("@");
    out.beginObject({ { "NSMutableArray", 0 }, { "NSArray", 0 }, { "NSObject", 0 } });
    out.group("i");
    out.integer(count);
    return out;
}

TEST(PasteboardArchive, AnEmptyCopyIsAnEmptyMutableArrayAndNothingElse)
{
    HandStream hand = handList(0);
    hand.endObject();
    EXPECT_EQ(PasteboardArchive::encode({}), hand.bytes());
    const PasteboardArchive::Decoded decoded = PasteboardArchive::decode(hand.bytes(), InsertPaste);
    EXPECT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(decoded.images.empty());
}

TEST(PasteboardArchive, WhatIsNotAListOfScoreObjectsIsRefusedWithItsReason)
{
    HandStream notAList;
    notAList.group("@");
    notAList.beginObject({ { "NSObject", 0 } });
    notAList.endObject();

    HandStream nested = handList(1);
    nested.group("@");
    nested.beginObject({ { "NSMutableArray", 0 } });
    nested.group("i");
    nested.integer(0);
    nested.endObject();
    nested.endObject();

    // Two billion members are announced and the stream stops there, so the count has to be refused
    // and not believed.
    HandStream huge = handList(2'000'000'000);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        { "another root", notAList.bytes(), "not a list of score objects" },
        { "a list in the list", nested.bytes(), "not a score object" },
        { "a count past what the bytes can hold", huge.bytes(), "" },
    };
    for (const auto& entry : cases) {
        const PasteboardArchive::Decoded decoded = PasteboardArchive::decode(entry.bytes, ExactPaste);
        EXPECT_FALSE(decoded.ok()) << entry.what;
        EXPECT_TRUE(decoded.images.empty()) << entry.what;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the error begins with the common text.
        EXPECT_EQ(decoded.error.rfind(PasteboardArchive::unreadable, 0), 0u) << entry.what;
        EXPECT_NE(decoded.error.find(entry.reason), std::string::npos) << entry.what << ": " << decoded.error;
    }
}

} // namespace
} // namespace tessarel::test
