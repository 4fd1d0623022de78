/*
 * Checks a system barline as the owner of a list of spans, each a range of staves with a kind. A
 * small helper builds one from start and end pairs, and another turns its list back into pairs, so
 * that editing, copying and archiving can be compared as plain numbers. The barlines here belong
 * to no system, which leaves stave lookups out of play. The last part writes an older record
 * layout by hand to check that reading fills in what it lacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/core/ArchivedLists.h"
#include "model/pages/LMSystemBarline.h"
#include "model/signs/LMBarline.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Spans = std::vector<std::pair<int32_t, int32_t>>;

// The spans all get the same kind; tests needing a mixture change single spans afterwards. List
// order is the order of the pairs.
std::shared_ptr<LMSystemBarline> barlineWith(const Spans& spans, int32_t kind = LMBarline::singleCode)
{
    auto barline = std::make_shared<LMSystemBarline>();
    barline->setPointSize(24.0f);
    for (const auto& [start, end] : spans) {
        auto span = std::make_shared<LMBarline>();
        span->setRoutineCode(kind);
        span->setStartStaff(start);
        span->setEndStaff(end);
        barline->addBarline(std::move(span));
    }
    return barline;
}

// Takes the ranges alone, so equal results say nothing about kinds or hidden flags; tests that
// care check those separately.
Spans spansOf(const LMSystemBarline& barline)
{
    Spans spans;
    for (const auto& span : barline.barlineList()) {
        spans.emplace_back(span->startStaff(), span->endStaff());
    }
    return spans;
}

TEST(LMSystemBarline, SpansFollowInsertedAndDeletedStaves)
{
    enum class Op { WithAbove, WithBelow, After, Delete };
    struct Row {
        const char* name;
        Spans before;
        Op op;
        int32_t index;
        Spans after;
    };
    // The index is the place of the new or deleted staff. A new staff inside a span widens it and
    // pushes later spans down: with 0-1 and 2-2, a staff at 1 gives 0-2 and 3-3. Past the last
    // span it is covered only when joined to the one above. Deleting staff 1 removes the span that
    // had no other staff, and 2-3 becomes 1-2.
    const std::vector<Row> rows {
        {"join above at the end", {{0, 2}}, Op::WithAbove, 3, {{0, 3}}},
        {"no join at the end", {{0, 2}}, Op::After, 3, {{0, 2}}},
        {"index 0 joins as index 1", {{0, 0}, {1, 2}}, Op::WithAbove, 0, {{0, 1}, {2, 3}}},
        {"join below", {{0, 1}, {2, 2}}, Op::WithBelow, 1, {{0, 2}, {3, 3}}},
        {"own barline in the middle", {{0, 1}, {2, 2}}, Op::After, 1, {{0, 2}, {3, 3}}},
        {"delete a middle staff", {{0, 0}, {1, 1}, {2, 3}}, Op::Delete, 1, {{0, 0}, {1, 2}}},
        {"delete the first of one span", {{0, 3}}, Op::Delete, 0, {{0, 2}}},
        {"delete the only staff", {{0, 0}}, Op::Delete, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh barline for each row, because the operations change the spans in place.
        const auto barline = barlineWith(row.before);
        switch (row.op) {
        case Op::WithAbove: barline->barlineWithAbove(row.index); break;
        case Op::WithBelow: barline->barlineWithBelow(row.index); break;
        case Op::After: barline->adjustBarlinesAfter(row.index); break;
        case Op::Delete: barline->deleteStaff(row.index); break;
        }
        EXPECT_EQ(spansOf(*barline), row.after);
    }
}

TEST(LMSystemBarline, GuidoTagsByKind)
{
    // Kind 28 writes the line break but no tag, and 31 falls back to the plain bar.
    const std::vector<std::pair<int32_t, std::string>> rows {
        {19, "\n\\bar<7>\n"},
        {22, "\n\\dottedBar<7>\n"},
        {24, "\n\\doubleBar<7>\n"},
        {25, "\n\\thinDoubleBar<7>\n"},
        {26, "\n\\repeatBeginBar<7>\n"},
        {27, "\n\\repeatEndBar<7>\n"},
        {28, "\n"},
        {29, "\n\\repeatBothBar<7>\n"},
        {31, "\n\\bar<7>\n"},
    };
    for (const auto& [kind, text] : rows) {
        SCOPED_TRACE(kind);
        // Without a system every staff is uncovered; give the kind to staff -1.
        const auto barline = barlineWith({{-1, -1}}, kind);
        // The number in the tag is the measure number plus 2, hence 7 here and 2 for measure 0
        // below.
        barline->setMeasureNum(5);
        std::string written;
        barline->buildGuidoInVoice(written, 0);
        EXPECT_EQ(written, text);
    }
    // A staff no span covers writes a plain barline.
    const auto uncovered = barlineWith({{3, 4}}, 24);
    uncovered->setMeasureNum(0);
    std::string written;
    uncovered->buildGuidoInVoice(written, 1);
    EXPECT_EQ(written, "\n\\bar<2>\n");
}

TEST(LMSystemBarline, CopiesOwnTheirSpans)
{
    auto live = barlineWith({{0, 1}, {2, 2}});
    auto copy = std::dynamic_pointer_cast<LMSystemBarline>(live->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(spansOf(*copy), spansOf(*live));
    // Equal ranges could also come from shared spans. The pointers must differ, and each copied
    // span must point back to the copy, not to the live barline.
    EXPECT_NE(copy->barlineList().front(), live->barlineList().front());
    EXPECT_EQ(copy->barlineList().front()->systemBarline(), copy.get());
    // Freeing the undo copy leaves the live spans alone.
    copy->releaseReferences();
    copy.reset();
    EXPECT_EQ(spansOf(*live), (Spans {{0, 1}, {2, 2}}));
    EXPECT_EQ(live->barlineList().front()->systemBarline(), live.get());
}

TEST(LMSystemBarline, EraseRectAroundTheSpans)
{
    const auto barline = barlineWith({{0, 1}, {2, 3}});
    // Without staves to ask, the rectangle comes from these stored ends. Together the spans reach
    // from y 100 to 400; the margin of 6 makes that 94 to 406, a height of 312, and x 194 to 206.
    barline->barlineList().front()->setCoords(200.0f, 300.0f, 200.0f, 400.0f);
    barline->barlineList().back()->setCoords(200.0f, 100.0f, 200.0f, 250.0f);
    EXPECT_EQ(barline->getEraseRect(), (Rect {194.0, 94.0, 12.0, 312.0}));
    // No spans means an empty rectangle, not a margin around the origin.
    EXPECT_EQ(LMSystemBarline().getEraseRect(), Rect {});
}

TEST(LMSystemBarline, BothArchiveFormsReadBackEqual)
{
    auto barline = barlineWith({{0, 1}, {2, 3}}, 24);
    // The two spans now differ in kind and in the hidden flag, so a swapped order or a value read
    // into the wrong span would be seen.
    barline->barlineList().back()->setRoutineCode(26);
    barline->barlineList().back()->setIsHidden(true);
    barline->setBlType(LMSystemBarline::Tick);
    barline->setHasBeginRepeat(true);
    barline->setMeasureNum(4);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto read = keyed ? keyedRoundTrip(barline) : typedRoundTrip(barline);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->barlineType(), LMSystemBarline::Tick);
        EXPECT_TRUE(read->hasBeginRepeat());
        EXPECT_EQ(read->measureNum(), 4);
        // The system is not restored by reading alone, but the spans' link to their barline is, as
        // the last check shows.
        EXPECT_EQ(read->system(), nullptr);
        EXPECT_EQ(spansOf(*read), spansOf(*barline));
        // Stops the test before the list is indexed if a span is missing.
        ASSERT_EQ(read->barlineList().size(), 2u);
        EXPECT_EQ(read->barlineList()[0]->routineCode(), 24);
        EXPECT_EQ(read->barlineList()[1]->routineCode(), 26);
        EXPECT_TRUE(read->barlineList()[1]->isHidden());
        EXPECT_EQ(read->barlineList()[1]->systemBarline(), read.get());
    }
}

// Writes a system barline as score files before version 242 held it: without
// the begin-repeat flag.
class OldLayoutSystemBarline : public LMSystemBarline {
public:
    void encodeWithCoder(Coder& coder) override
    {
        // Goes to LMImage directly, passing over LMSystemBarline's own encoding, which would write
        // the newer layout. The type and then the list follow in the order in which they are read.
        LMImage::encodeWithCoder(coder);
        coder.encodeValueOfObjCType("i", barlineType());
        coder.encodeObject(mutableArrayOf(barlineList()));
    }
};

TEST(LMSystemBarline, OldScoreFilesHaveNoBeginRepeat)
{
    auto old = std::make_shared<OldLayoutSystemBarline>();
    auto span = std::make_shared<LMBarline>();
    span->setEndStaff(2);
    old->addBarline(span);
    // Set to true but never written, so the false read back is the default for old files and not a
    // value from the archive.
    old->setHasBeginRepeat(true);
    const ArchivablePtr written = old;
    // 241 is the last version without the flag, so it tests the boundary itself.
    for (const int32_t version : {200, 241}) {
        SCOPED_TRACE(version);
        // Only the reading side is told the old version; the old layout comes from the class
        // above, not from the writing context.
        const auto read = std::dynamic_pointer_cast<LMSystemBarline>(
            readTypedArchive(typedArchive(written, saving), readingScore(version)));
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->hasBeginRepeat());
        EXPECT_EQ(spansOf(*read), (Spans {{0, 2}}));
    }
}

}  // namespace
}  // namespace tessarel
