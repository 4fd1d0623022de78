// Rests in the exports (GMN, MusicXML, qlist, OM), the conversions to and from
// small rests, and the small rests themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMGraceRest.h"
#include "platform/archive/Coder.h"
#include "settings/Preferences.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Builds rests under a known meter or tuplet, runs a writer or conversion on them, and compares
// the text, number or record with a worked value. RestScore supplies only a score with measures,
// for rests whose length depends on the meter; BeamedStaff supplies placed notes and rests where
// tuplets come in. RestRecorder catches the records a rest or tuplet writes, and HandWrittenRest
// feeds a raw record to the reader. Tests that build tuplets end with preRelease(), called while
// the listed rests still exist.
struct RestScore {
    RestScore(int32_t numerator, int32_t denominator)
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        store->addPageMeasures(2, numerator, denominator, keys, clefs, 0, numerator, denominator);
    }
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

TEST(LMRestGuido, DurationsComeFromTheRealValue)
{
    struct Case {
        int32_t code;
        int32_t dots;
        int32_t tuplet;
        int32_t inTimeOf;
        std::pair<int32_t, int32_t> meter;
        const char* text;
    };
    // GMN counts in whole notes, so beats are divided by 4 and the fraction is reduced: 83 with
    // three dots is 1.875 beats, or 15/32, and in a triplet 2/3 of a beat, or 1/6. Code 81 takes
    // the measure's length instead: 3 beats in 6/8, or 3/4.
    const std::vector<Case> cases {
        {82, 1, 1, 1, {4, 4}, "_*3/4 "},
        {83, 0, 3, 2, {4, 4}, "_*1/6 "},
        {81, 0, 1, 1, {6, 8}, "_*3/4 "},
        {81, 0, 1, 1, {7, 8}, "_*7/8 "},
        {81, 0, 1, 1, {7, 16}, "_*7/16 "},
        {81, 0, 1, 1, {7, 32}, "_*7/32 "},
        {83, 3, 1, 1, {4, 4}, "_*15/32 "},
        {83, 4, 1, 1, {4, 4}, "_*31/64 "},
        {89, 0, 1, 1, {4, 4}, "_*1/1 "},
        {80, 0, 1, 1, {4, 4}, "_*2/1 "},
        {84, 0, 0, 2, {4, 4}, "_*1/4 "},  // the refused 0 keeps the count 1: 1 in the time of 2
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        RestScore on(entry.meter.first, entry.meter.second);
        auto rest = LMRest::create(entry.code);
        rest->setQVScore(&on.score);
        rest->setDotted(entry.dots);
        rest->setTupletValue(entry.tuplet);
        rest->setInTimeOf(entry.inTimeOf);
        std::string text;
        // No recalcDuration() comes first, unlike in the OM and qlist tests: the text has to be
        // right from the setters alone.
        rest->buildGuido(text);
        EXPECT_EQ(text, entry.text);
    }
}

TEST(LMRestOM, DurationsComeFromTheRealValue)
{
    struct Case {
        int32_t code;
        int32_t dots;
        int32_t units;
    };
    // A beat is 1024 units, so 84 with one dot gives 0.75 x 1024 = 768. The 7/8 meter tells 81 and
    // 89 apart: 81 follows the measure with 3.5 x 1024 = 3584, while 89 keeps its four beats with
    // 4096.
    const std::vector<Case> cases {{89, 0, 4096}, {83, 0, 1024}, {84, 1, 768}, {83, 3, 1920}, {83, 4, 1984},
        {80, 0, 8192}, {88, 0, 32}, {81, 0, 3584}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        RestScore on(7, 8);
        auto rest = LMRest::create(entry.code);
        rest->setQVScore(&on.score);
        rest->setDotted(entry.dots);
        rest->recalcDuration();
        EXPECT_EQ(rest->omDuration(), entry.units);
    }
}

TEST(LMRestQList, OneUnitWithTheNotes)
{
    RestScore on(4, 4);
    auto rest = LMRest::create(83);
    rest->setQVScore(&on.score);
    rest->setDotted(1);
    rest->recalcDuration();
    std::string text;
    EXPECT_TRUE(rest->buildQList(text));
    // The dotted quarter's 1.5 beats are written as 1500. The seconds preference changes unit and
    // number format together, giving 1.500000.
    EXPECT_EQ(text, "\"#X\", \"insert\", \"rest\", 1, 1500, \";\", \";\"");
    on.controller.getPreferences().setQlistInSeconds(true);
    text.clear();
    rest->buildQList(text);
    EXPECT_EQ(text, "\"#X\", \"insert\", \"rest\", 1, 1.500000, \";\", \";\"");
}

// An eighth rest inside nested triplets, written in a partwise document.
std::string nestedRestDocument(BeamedStaff& on, std::vector<std::shared_ptr<LMTuplet>>& keep)
{
    MusicXMLWriterState state;
    state.reset();
    XmlWriter& xml = state.xml();
    test::openPartwiseDocument(xml, "Rests");

    std::vector<std::shared_ptr<LMRest>> rests;
    // Only the middle rest is raised to step 6, so the display step D looked for later cannot come
    // from its neighbours at step 4.
    for (int i = 0; i < 3; ++i)
        rests.push_back(on.rest(84, static_cast<float>(i) / 3.0f, i == 1 ? 6 : 4));
    auto outer = std::make_shared<LMTuplet>();
    auto inner = std::make_shared<LMTuplet>();
    inner->setIsNested(true);
    inner->setShowRatio(true);
    // Each rest belongs to both tuplets and carries both ratios itself. They multiply: 3 x 3 in
    // the time of 2 x 2 is 9 in the time of 4, so an eighth rest lasts 0.5 x 4/9 of a beat.
    for (const auto& rest : rests) {
        rest->setTupletValue(3);
        rest->setInTimeOf(2);
        rest->setTuplet2(3);
        rest->setInTimeOf2(2);
        rest->recalcDuration();
        outer->insertNoteInList(rest.get());
        inner->insertNoteInList(rest.get());
    }
    outer->reinstateTuplet();
    inner->reinstateTuplet();
    outer->buildTupletFromNoteList();
    inner->buildTupletFromNoteList();
    outer->setTupletValues(3, 2);
    inner->setTupletValues(3, 2);
    // Handed out because the caller has to call preRelease() on both tuplets once the text is
    // checked.
    keep = {outer, inner};
    for (const auto& rest : rests)
        rest->writeXMLTo(0.0f, 1, 0, state);
    xml.closeElement("measure");
    xml.closeElement("part");
    xml.closeElement("score-partwise");
    return xml.text();
}

TEST(LMRestMusicXML, NestedTripletsWriteNineInTheTimeOfFourAndValidate)
{
    BeamedStaff on;
    std::vector<std::shared_ptr<LMTuplet>> tuplets;
    const std::string text = nestedRestDocument(on, tuplets);
    EXPECT_NE(text.find("<actual-notes>9</actual-notes>"), std::string::npos) << text;
    EXPECT_NE(text.find("<normal-notes>4</normal-notes>"), std::string::npos);
    EXPECT_NE(text.find("<display-step>D</display-step>"), std::string::npos) << "step 6 in treble clef";
    EXPECT_NE(text.find("number=\"2\" show-number=\"both\""), std::string::npos);
    EXPECT_NE(text.find("<tuplet number=\"2\" type=\"stop\"/>"), std::string::npos);
    EXPECT_NE(text.find("<duration>8213</duration>"), std::string::npos) << "36960 x 0.5 x 4/9, rounded";

    // The searches above find single elements wherever they stand; the schema also checks their
    // order and nesting.
    test::expectValidMusicXml(text, "LMRestMusicXML.musicxml");
    for (const auto& tuplet : tuplets)
        tuplet->preRelease();
}

TEST(LMRestMusicXML, TheTypeOfEveryCode)
{
    // Codes 81 and 89 share the type whole, so the type alone does not tell a full-measure rest
    // from a four-beat one.
    const std::vector<std::pair<int32_t, const char*>> cases {
        {80, "breve"}, {81, "whole"}, {83, "quarter"}, {88, "128th"}, {89, "whole"}};
    for (const auto& [code, type] : cases) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(LMRest::create(code)->xmlRestType(), type);
    }
}

// Keeps every record a rest or tuplet writes, with the page's identity
// coordinates, so the values are the object's own.
class RestRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeRest(const LumoraRestRecord& record) override { rests.push_back(record); }
    void writeBracket(const LumoraBracketRecord& record) override { brackets.push_back(record); }
    void writeOldText(const LumoraOldTextRecord& record) override { texts.push_back(record); }
    int32_t xCoord(int32_t x) const override { return x; }
    int32_t yCoord(int32_t y) const override { return y; }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    // With this answer and the next, everything lies in one system, so no record depends on a
    // system break.
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraRestRecord> rests;
    std::vector<LumoraBracketRecord> brackets;
    std::vector<LumoraOldTextRecord> texts;
};

TEST(LMRestLumora, ARecordForEveryCode)
{
    struct Case {
        int32_t code;
        int32_t steps;
        int16_t type;
    };
    // Whole and half rests change to their dash types at the steps where they need a ledger line:
    // 7 or -3 for a whole rest, 9 but not 8 for a half rest. Codes 80 and 89 use the whole rest's
    // types and 88 the sixty-fourth's, so the record does not keep every code apart.
    const std::vector<Case> cases {{81, 4, lumoraWholeRestType}, {81, 7, lumoraWholeDashRestType},
        {80, 4, lumoraWholeRestType}, {89, -3, lumoraWholeDashRestType}, {82, 8, lumoraHalfRestType},
        {82, 9, lumoraHalfDashRestType}, {83, 4, lumoraQuarterRestType}, {84, 4, lumoraEighthRestType},
        {85, 4, lumoraSixteenthRestType}, {86, 4, lumoraThirtySecondRestType}, {87, 4, lumoraSixtyFourthRestType},
        {88, 4, lumoraSixtyFourthRestType}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        auto rest = LMRest::create(entry.code);
        rest->setSteps(entry.steps);
        // Chosen to show which way the record rounds: 103.7 becomes 100 and 58.9 becomes 56, the
        // multiples of 4 below, where the nearest ones would be 104 and 60.
        rest->LMImage::setx1(103.7f);
        rest->LMImage::sety1(58.9f);
        rest->setDotted(entry.code == 83 ? 1 : 0);
        RestRecorder out;
        rest->writeLMImage(out);
        ASSERT_EQ(out.rests.size(), 1u);
        EXPECT_EQ(out.rests[0], (LumoraRestRecord {entry.type, 100, 56, entry.code == 83}));
    }
    EXPECT_EQ(encodeLumoraRest({lumoraQuarterRestType, 100, 56, true})[3], 10) << "word 1 is 10 when dotted";
}

TEST(LMRestLumora, TheTupletTheRestDrawsComesFirst)
{
    BeamedStaff on;
    auto rest = on.rest(84, 0.0f);
    auto note = on.note(68, 0.5f);
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(24.0f);
    // The rest goes in as first member, and writing it alone is then enough to produce the
    // tuplet's bracket record.
    tuplet->insertNoteInList(rest.get());
    tuplet->insertNoteInList(note.get());
    tuplet->reinstateTuplet();
    tuplet->buildTupletFromNoteList();
    tuplet->setTupletValues(3, 2);
    tuplet->setCoords(10.0f, 40.0f, 50.0f, 44.0f);
    RestRecorder out;
    rest->writeLMImage(out);
    ASSERT_EQ(out.brackets.size(), 1u);
    EXPECT_EQ(out.brackets[0], (LumoraBracketRecord {true, 10, 40, 50, 44, 3}));
    tuplet->setHasBracket(false);
    tuplet->writeLMImage(out);
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_EQ(out.texts[0], (LumoraOldTextRecord {30, 48, 16, 3}));
    tuplet->setIsHidden(true);
    tuplet->writeLMImage(out);
    // The recorder is not cleared between calls, so the 2 is the earlier bracket plus the earlier
    // text.
    EXPECT_EQ(out.texts.size() + out.brackets.size(), 2u) << "a hidden tuplet writes nothing";
    tuplet->preRelease();
}

// A rest as the typed stream holds it, written group by group, with ratios of
// 0 at both levels as a damaged file has them.
class HandWrittenRest : public Archivable {
public:
    // The record goes out under the name of the real class, so the reader builds an LMRest from
    // it. This class only writes, which is why its initWithCoder() is empty.
    std::string_view archiveClassName() const override { return "LMRest"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The LMImage part comes first, then the rest's own groups. The reader takes them by
        // position, so their order and type letters must match what it expects.
        LMImage base;
        base.setRoutineCode(84);
        base.setPointSize(24.0f);
        base.setNumCP(2);
        base.encodeWithCoder(coder);
        coder.encodeValuesOfObjCTypes("ccciiiif", char {1}, char {0}, char {0}, int32_t {1}, int32_t {-1},
            int32_t {0}, int32_t {2}, 0.75f);
        coder.encodeValueOfObjCType("c", char {0});
        coder.encodeValueOfObjCType("i", int32_t {1});
        coder.encodeObject(nullptr);  // the tuplet slot of a rest that draws none
        coder.encodeValueOfObjCType("c", char {0});
        coder.encodeValueOfObjCType("c", char {1});
        coder.encodeValueOfObjCType("c", char {0});
        coder.encodeValuesOfObjCTypes("cii", char {0}, int32_t {3}, int32_t {0});
        coder.encodeValueOfObjCType("i", int32_t {9});
    }
};

// One bad half resets the whole ratio: 0 to 2 and 3 to 0 both read as 1 to 1. The setters act
// differently, as the last GMN row shows: there the refused 0 leaves the count at 1 but the 2
// stays in force.
TEST(LMRestArchive, RatiosBelowOneReadAsOneToOne)
{
    int32_t marker = 0;
    const auto rest = readOlder<LMRest>(std::make_shared<HandWrittenRest>(), 353, marker);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(marker, 77) << "the record is read to its end";
    EXPECT_EQ(rest->tuplet(), 1);
    EXPECT_EQ(rest->inTimeOf(), 1);
    EXPECT_EQ(rest->tuplet2(), 1);
    EXPECT_EQ(rest->inTimeOf2(), 1);
    // The flag is read apart from the image, so drawsTuplet() can be true while tupletImage() is
    // null; callers have to check the image itself.
    EXPECT_TRUE(rest->drawsTuplet());
    EXPECT_EQ(rest->tupletImage(), nullptr);
    EXPECT_EQ(rest->dotted(), 1);
    EXPECT_EQ(rest->forceDirection(), 1);
    EXPECT_TRUE(rest->isHidden());
    EXPECT_EQ(rest->dastreID(), 9);
    std::string text;
    // One dot on an eighth gives 0.75 beats, or 3/16 of a whole note; both ratios must already be
    // 1 to 1 for this to come out.
    rest->buildGuido(text);
    // The record's rest is hidden, so GMN gets its unseen rest.
    EXPECT_EQ(text, "empty*3/16 ");
}

TEST(LMRestConversion, SmallFormsExistForWholeToHundredTwentyEighth)
{
    struct Case {
        int32_t code;
        int32_t small;
    };
    // A small code is the regular code plus 229: 81 gives 310 and 88 gives 317. The double whole
    // rest and the four-beat rest have no small form, so they return null and stay in their
    // tuplet.
    const std::vector<Case> cases {{80, 0}, {81, 310}, {84, 313}, {88, 317}, {89, 0}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        BeamedStaff on;
        auto rest = on.rest(entry.code, 0.0f);
        auto other = on.rest(84, 0.5f);
        auto tuplet = std::make_shared<LMTuplet>();
        tuplet->insertNoteInList(rest.get());
        tuplet->insertNoteInList(other.get());
        tuplet->reinstateTuplet();
        tuplet->buildTupletFromNoteList();
        const auto small = rest->convertToGraphicRest();
        // Declared outside the branch so that the converted rest lives until preRelease(); inside
        // it, the tuplet would be left listing a rest already gone.
        std::shared_ptr<LMRest> back;
        if (entry.small == 0) {
            EXPECT_EQ(small, nullptr);
            EXPECT_EQ(tuplet->startNote(), rest.get());
        } else {
            ASSERT_NE(small, nullptr);
            EXPECT_EQ(small->routineCode(), entry.small);
            // Conversion swaps the new rest into the old one's place in the tuplet and takes the
            // tuplet from the old one, so the two never both claim it.
            EXPECT_EQ(tuplet->startNote(), small.get());
            EXPECT_EQ(rest->tupletImage(), nullptr);
            back = small->convertToRegularRest();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->routineCode(), entry.code);
            EXPECT_EQ(tuplet->startNote(), back.get());
        }
        // Before the new rests go: the tuplet lists them.
        tuplet->preRelease();
    }
}

TEST(LMGraceRest, CodesDurationsAndPlacement)
{
    auto rest = LMGraceRest::create(310);
    // The rhythm is the offset from 310, and each step halves 4 beats: 3 gives code 313 and 4 / 8
    // = 0.5.
    rest->setRhythm(3);
    EXPECT_EQ(rest->routineCode(), 313);
    EXPECT_EQ(rest->noteDuration(), 0.5f);
    rest->setTupletValue(3);
    rest->setInTimeOf(2);
    rest->recalcDuration();
    // 0.5 x 2/3 is kept to five decimals. The comparison is tight enough that an unrounded third
    // would fail.
    EXPECT_FLOAT_EQ(rest->noteDuration(), 0.33333f) << "rounded as every duration";
    auto shortest = LMGraceRest::create(317);
    shortest->halveDuration();
    EXPECT_EQ(shortest->routineCode(), 317);
    EXPECT_EQ(shortest->noteDuration(), 0.0f);
    auto longest = LMGraceRest::create(310);
    longest->doubleDuration();
    EXPECT_EQ(longest->routineCode(), 310);
    longest->setx1(123.0f);
    EXPECT_EQ(longest->x1(), 123.0f) << "a small whole rest keeps its x";
    std::string text;
    // A small rest adds nothing to the GMN text.
    longest->buildGuido(text);
    EXPECT_TRUE(text.empty());
    longest->setSteps(8);
    EXPECT_TRUE(longest->drawsLedgerLine()) << "a small whole rest above the staff hangs from a ledger line";
    longest->setSteps(4);
    EXPECT_FALSE(longest->drawsLedgerLine());
    // The cast checks that the copy is again a small rest and not just a plain LMRest.
    const auto copy = std::dynamic_pointer_cast<LMGraceRest>(longest->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->routineCode(), 310);
}

}  // namespace
}  // namespace tessarel
