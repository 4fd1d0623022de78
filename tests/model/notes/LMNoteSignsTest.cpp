// Articulations and note-attached signs on their notes: placement, playback
// effect, chains, archive and MusicXML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/MusicXMLWriterState.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMOrnament.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using test::NoteOnStaff;

// Checks signs attached to a note from several sides: the height they take from head, stem and
// staff lines, their effect on length and velocity, the linking and copying of chains, both
// archive forms, and the text they write. Most tests build a NoteOnStaff, take a note from it,
// attach the sign and then ask the sign or the note for the result. Attaching matters to the order
// of calls, since it gives a mark the note it measures from and can change that note's velocity.
// Free-placed ornaments are tied to the staff instead.
struct PlacementCase {
    const char* name;
    int32_t steps;
    // 1 is stem up, -1 stem down.
    int32_t direction;
    // 0 is above, 1 below and 2 the side of the head; the last row uses 7 to reach the fallback
    // for other values.
    int32_t relativePos;
    int32_t stepsFrom;
    // Expected height as head + headSteps·S, or stem end + stemSteps·S.
    bool fromStem;
    // Counted in steps of staffSpace(), positive upwards. With the head on step 4 and stepsFrom 2
    // the mark would land on step 6, a line, so it moves on to step 7 and the expected value is 3.
    float spaces;
};

TEST(LMArticulationPlacement, HeightFollowsTheNote)
{
    const PlacementCase cases[] {
        {"above stem down, odd position stays", 4, -1, 0, 1, false, 1.0f},
        {"above stem down, on a line moves up", 4, -1, 0, 2, false, 3.0f},
        {"above stem up clears the stem end", 4, 1, 0, 5, true, 2.0f},
        {"below stem down clears the stem end", 4, -1, 1, 5, true, -2.0f},
        {"below stem up off the line", 4, 1, 1, 2, false, -3.0f},
        {"below a ledger note is not moved", -2, 1, 1, 0, false, 0.0f},
        {"head side of stem up is below, off the line", 3, 1, 2, 1, false, -2.0f},
        {"head side of stem down is above, off the line", 3, -1, 2, 1, false, 2.0f},
        {"any other side: above without line avoidance", 4, -1, 7, 2, false, 2.0f},
    };
    for (const PlacementCase& c : cases) {
        NoteOnStaff on;
        auto note = on.note(c.steps);
        // The direction is set before the default stem, so that y2(), the base of the stem rows,
        // is the stem end for the direction under test.
        note->setStemDirection(c.direction);
        note->setDefaultStem();
        auto mark = LMArticulation::create(121);
        mark->setRelativePos(c.relativePos);
        mark->setStepsFrom(c.stepsFrom);
        note->addArticulationImage(mark);
        const float space = on.staff.staffSpace();
        const float base = c.fromStem ? note->y2() : note->y1();
        EXPECT_FLOAT_EQ(mark->calcY1(), base + c.spaces * space) << c.name;
    }
}

// The mark is attached once and its side setting stays the same; only the stem changes between the
// two checks. isAbove() must therefore work from the note's current stem and not from a side
// stored when the mark was added.
TEST(LMArticulationPlacement, FlipsWithTheStemOnTheHeadSide)
{
    NoteOnStaff on;
    auto note = on.note(3);
    auto mark = LMArticulation::create(120);
    mark->setRelativePos(LMArticulation::headSide);
    note->addArticulationImage(mark);
    note->setStemDirection(1);
    EXPECT_FALSE(mark->isAbove());
    note->setStemDirection(-1);
    EXPECT_TRUE(mark->isAbove());
}

TEST(LMArticulationPlayback, OnlyAccentingMarksResetTheVelocity)
{
    struct Case {
        int32_t code;
        float relDur;
        // What the note itself holds after the mark is attached. An accent puts the recorded 100
        // back to 64, and playedVelocity then adds its boost: 64 + 30 = 94 for code 120, 64 + 35 =
        // 99 for 123 and 183.
        int32_t velocityAfter;
        int32_t played;
    };
    // The note was recorded at 100; the entry velocity is 64.
    const Case cases[] {
        {120, 0.75f, 64, 94},
        {121, 0.5f, 100, 100},
        {122, 1.0f, 100, 100},
        {123, 0.75f, 64, 99},
        {180, 1.1f, 100, 100},
        {183, 1.1f, 64, 99},
    };
    for (const Case& c : cases) {
        NoteOnStaff on;
        auto note = on.note(4);
        // Must come before the mark is attached, because attaching is what resets the velocity. In
        // the other order the accent rows would still hold 100.
        note->setNoteVelocity(100);
        note->addArticulationImage(LMArticulation::create(c.code));
        EXPECT_FLOAT_EQ(note->relDur(), c.relDur) << c.code;
        EXPECT_EQ(note->velocity(), c.velocityAfter) << c.code;
        EXPECT_EQ(LMArticulation::playedVelocity(*note, false), c.played) << c.code;
    }
    NoteOnStaff on;
    auto loud = on.note(4);
    loud->addArticulationImage(LMArticulation::create(120));
    // Set after the mark this time, so the reset does not touch it. Adding the accent's 30 to 110
    // would give 140, but the expected result is 120.
    loud->setNoteVelocity(110);
    EXPECT_EQ(LMArticulation::playedVelocity(*loud, true), 120);
}

TEST(LMArticulation, DraggingMovesOnlyVertically)
{
    NoteOnStaff on;
    auto note = on.note(4);
    auto mark = LMArticulation::create(120);
    note->addArticulationImage(mark);
    const float height = mark->calcY1();
    // Drags 40 to the right and 10 up. The 10 ends up in xOffset, which for an articulation holds
    // the vertical shift, and the 40 leaves no trace there.
    mark->adjustToNewPoint({note->x1() + 40.0, height + 10.0});
    EXPECT_FLOAT_EQ(mark->xOffset(), 10.0f);
    EXPECT_FLOAT_EQ(mark->markY(), height + 10.0f);
}

// Lists the codes from the given sign to the end of its chain; a null sign gives an empty list.
std::vector<int32_t> codesOf(const LMFermata* sign)
{
    std::vector<int32_t> codes;
    for (; sign != nullptr; sign = sign->nextSymbol().get())
        codes.push_back(sign->routineCode());
    return codes;
}

TEST(LMFermataChain, CopyIsThreeIndependentSigns)
{
    NoteOnStaff on;
    auto note = on.note(4);
    note->addFermata(LMFermata::create(441));
    note->addFermata(LMFermata::create(450));
    note->addFermata(LMFermata::create(454));
    auto copy = std::dynamic_pointer_cast<LMFermata>(note->fermata()->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(codesOf(copy.get()), (std::vector<int32_t> {441, 450, 454}));
    for (const LMFermata *a = note->fermata().get(), *b = copy.get(); a != nullptr;
         a = a->nextSymbol().get(), b = b->nextSymbol().get())
        EXPECT_NE(a, b);
    // Changes the second sign of the copy. The original's second sign must keep its 0, which shows
    // that the copy goes deeper than the first sign.
    copy->nextSymbol()->setStepsFrom(9);
    EXPECT_EQ(note->fermata()->nextSymbol()->stepsFrom(), 0);
}

TEST(LMFermataChain, LoopsAndRunawayLengthsAreRefused)
{
    auto first = LMFermata::create(441);
    auto second = LMFermata::create(450);
    EXPECT_TRUE(first->addNextSymbol(second, nullptr));
    EXPECT_FALSE(first->addNextSymbol(second, nullptr)) << "already in the chain";
    EXPECT_FALSE(second->addNextSymbol(first, nullptr)) << "would loop";
    EXPECT_FALSE(first->addNextSymbol(first, nullptr)) << "itself";
    // The direct setter has to refuse a loop as well, not just the call that appends to the end of
    // the chain.
    EXPECT_FALSE(second->setNextSymbol(first));
    // Starts at 2 because first and second are already linked, so the loop fills the chain exactly
    // to its limit and the next sign must be refused.
    for (int32_t i = 2; i < LMFermata::maxChainLength; ++i)
        EXPECT_TRUE(first->addNextSymbol(LMFermata::create(453), nullptr));
    EXPECT_EQ(first->chainLength(), LMFermata::maxChainLength);
    EXPECT_FALSE(first->addNextSymbol(LMFermata::create(453), nullptr));
}

TEST(LMFermataPlacement, HeightsOnNotesAndRests)
{
    NoteOnStaff on;
    const float space = on.staff.staffSpace();
    auto quarter = on.note(2);  // stem up
    auto sign = LMFermata::create(441);
    sign->setStepsFrom(2);
    quarter->addFermata(sign);
    EXPECT_FLOAT_EQ(sign->calcY1(), quarter->y2() + 2.0f * space);
    // A whole note has no stem, so the sign is measured from the head, y1(), where the quarter
    // above uses its stem end, y2().
    auto whole = on.note(2, 65);
    auto onWhole = LMFermata::create(441);
    onWhole->setStepsFrom(2);
    whole->addFermata(onWhole);
    EXPECT_FLOAT_EQ(onWhole->calcY1(), whole->y1() + 2.0f * space);
}

TEST(LMFermataArchive, ChainWithTextAndAccidentalSurvivesBothForms)
{
    auto first = LMFermata::create(442);
    first->setText({1, 2, 3, 4}, {10, 20, 30.5, 12}, Colour::calibratedRGB(1, 0, 0, 1));
    first->setRelativePos(1);
    first->setHorOffset(-2);
    auto trill = LMFermata::create(LMFermata::trillCode);
    // Only the accidental is set here; the trill interval of 1 expected after reading is never set
    // by the test.
    trill->setAccidental(2);
    first->addNextSymbol(trill, nullptr);
    for (const bool keyed : {false, true}) {
        auto read = keyed ? test::keyedRoundTrip(first) : test::typedRoundTrip(first);
        ASSERT_NE(read, nullptr) << keyed;
        EXPECT_EQ(codesOf(read.get()), (std::vector<int32_t> {442, 456})) << keyed;
        EXPECT_EQ(read->textData(), (std::vector<uint8_t> {1, 2, 3, 4})) << keyed;
        EXPECT_EQ(read->horOffset(), -2) << keyed;
        EXPECT_EQ(read->relativePos(), 1) << keyed;
        EXPECT_EQ(read->nextSymbol()->accidental(), 2) << keyed;
        EXPECT_EQ(read->nextSymbol()->trillInterval(), 1) << keyed;
    }
}

TEST(LMOrnament, RemainderCountsOnceAndNeverSideways)
{
    NoteOnStaff on;
    auto segno = LMOrnament::create(200);
    segno->setStaffAssoc(&on.staff);
    segno->setPointSize(24.0f);
    // Lands one unit above step 4. calcOffsets must split that into 4 whole steps and a remainder
    // of 1, leaving xOffset at 0.
    segno->adjustToNewPoint({80.0, on.staff.y1() + 4.0f * on.staff.staffSpace() + 1.0f});
    segno->calcOffsets();
    EXPECT_EQ(segno->steps(), 4);
    EXPECT_FLOAT_EQ(segno->stepRemainder(), 1.0f);
    EXPECT_FLOAT_EQ(segno->xOffset(), 0.0f);
    // Rebuilds the height from steps and remainder. Had the remainder been kept in xOffset too, it
    // would count twice and the sign would sit one unit too high.
    segno->adjustToStaff();
    EXPECT_FLOAT_EQ(segno->y1(), on.staff.y1() + 4.0f * on.staff.staffSpace() + 1.0f);
    auto read = test::typedRoundTrip(segno);
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->stepRemainder(), 1.0f);
    EXPECT_FLOAT_EQ(read->xOffset(), 0.0f);
}

TEST(LMOrnament, GuidoAndQList)
{
    struct Case {
        int32_t code;
        int32_t numTrem;
        const char* guido;
    };
    // For code 295 one stroke gives <8>. Doubling that for each further stroke would make five
    // strokes <128>, but <32> is expected, so higher counts are held there.
    const Case cases[] {{295, 0, ""}, {295, 1, "\\trem<8>\n"}, {295, 5, "\\trem<32>\n"}, {212, 0, "\\mord\n"},
        {232, 0, ""}, {290, 0, "\\lv\n"}};
    for (const Case& c : cases) {
        auto sign = LMOrnament::create(c.code);
        sign->setNumTrem(c.numTrem);
        std::string text;
        sign->buildGuido(text);
        EXPECT_EQ(text, c.guido) << c.code;
    }
    std::string qlist;
    EXPECT_TRUE(LMOrnament::create(195)->buildQList(qlist));
    EXPECT_EQ(qlist, "\"#X\", \"insert\", \"symbol\", -5, \";\", \";\"");
}

std::string notationsOf(const LMNote& note)
{
    MusicXMLWriterState state;
    state.reset();
    note.writeXML(0.0f, 1, 0, state);
    return state.xml().text();
}

TEST(LMNoteSignsMusicXML, EachSignAsWhatItIs)
{
    struct Case {
        int32_t code;
        bool articulation;
        std::vector<const char*> wanted;
        // Guards against a sign being taken for a neighbour: 180 must not bring a tenuto, and the
        // caesura of 440 must not come out as the angled fermata of 461.
        std::vector<const char*> unwanted;
    };
    const std::vector<Case> cases {
        {180, true, {"<tied type=\"let-ring\""}, {"tenuto"}},
        {126, true, {"<accent ", "<staccato "}, {}},
        {127, true, {"<accent ", "<tenuto "}, {}},
        {128, true, {"<technical>", "<stopped "}, {}},
        {440, false, {"<caesura "}, {"angled"}},
        {461, false, {">angled</fermata>"}, {}},
        {443, false, {">square</fermata>"}, {}},
        {456, false, {"<trill-mark ", "<accidental-mark>sharp</accidental-mark>"}, {}},
    };
    for (const Case& c : cases) {
        NoteOnStaff on;
        auto note = on.note(0);  // stem up
        if (c.articulation) {
            note->addArticulationImage(LMArticulation::create(c.code));
        } else {
            auto sign = LMFermata::create(c.code);
            // Set on each sign of the table, though only the trill row looks for the sharp it
            // produces.
            sign->setAccidental(2);
            note->addFermata(sign);
        }
        const std::string text = notationsOf(*note);
        for (const char* piece : c.wanted)
            EXPECT_NE(text.find(piece), std::string::npos) << c.code << "\n" << text;
        for (const char* piece : c.unwanted)
            EXPECT_EQ(text.find(piece), std::string::npos) << c.code << "\n" << text;
    }
}

TEST(LMNoteSignsMusicXML, PlacementFromTheMarkAndEverySignOfTheChain)
{
    NoteOnStaff on;
    auto note = on.note(0);  // stem up
    // No side is set on this mark, so its default must give the placement above that is checked
    // below.
    note->addArticulationImage(LMArticulation::create(120));
    note->addFermata(LMFermata::create(441));
    note->addFermata(LMFermata::create(450));
    note->addFermata(LMFermata::create(454));
    const std::string text = notationsOf(*note);
    EXPECT_NE(text.find("placement=\"above\""), std::string::npos) << text;
    EXPECT_NE(text.find("<fermata "), std::string::npos) << text;
    EXPECT_NE(text.find("<turn "), std::string::npos) << text;
    EXPECT_NE(text.find("<down-bow "), std::string::npos) << text;
}

}  // namespace
}  // namespace tessarel
