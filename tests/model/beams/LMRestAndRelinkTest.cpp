// Rests (durations, ledger lines, stems under beams) and beam groups across a save
// and reload: relinking by saved ids, lost members, paste and damaged counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMSubBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Sets up rests, notes and beams in small scores and compares their state with worked values.
// Tests of single rests create them by code and set a score only where the measure's length
// counts; the stem and paste tests use a BeamedStaff. For the reload tests, placedNote() puts
// notes with ids into a real measure, beamOver() groups them, the store is archived, and Reloaded
// reads the bytes into a second score and relinks there. LogWatch collects the log lines of a
// reload so that reports can be counted.
struct LogWatch {
    LogWatch()
    {
        // The sink keeps this object's address, so a LogWatch must stay where it was built. The
        // destructor puts the previous sink back before the lines go.
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogWatch() { setSystemLogSink(previous); }
    SystemLogSink previous;
    std::vector<std::string> lines;
};

// ---- Rests ------------------------------------------------------------------------------------------

TEST(LMRestDurations, EveryCodeLastsItsValue)
{
    struct Case {
        int32_t code;
        int32_t dots;
        float duration;
    };
    // Codes 80 to 88 halve step by step from 8 beats, while 89 stands outside the run with 4. Each
    // dot adds half of the last addition: 83 with two dots is 1 + 0.5 + 0.25 = 1.75.
    const std::vector<Case> cases {{80, 0, 8.0f}, {81, 0, 4.0f}, {82, 1, 3.0f}, {83, 2, 1.75f}, {84, 0, 0.5f},
        {85, 0, 0.25f}, {86, 0, 0.125f}, {87, 0, 0.0625f}, {88, 0, 0.03125f}, {89, 0, 4.0f}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        auto rest = LMRest::create(entry.code);
        rest->setDotted(entry.dots);
        rest->recalcDuration();
        EXPECT_FLOAT_EQ(rest->noteDuration(), entry.duration);
        EXPECT_FLOAT_EQ(rest->calcDur(), entry.duration);
    }
}

// A rest's state copied into another rest gives it the stem as the state has
// it, whatever the rest had: an undo puts kept states back into live rests.
TEST(LMRestCopies, AStateCopiedIntoARestGivesItsStemWhateverTheRestHad)
{
    // All four pairs count: a copy that could only switch the stem on would fail just at kept
    // false and had true, one that could only switch it off at the reverse.
    for (const bool kept : {false, true})
        for (const bool had : {false, true}) {
            auto state = LMRest::create(LMRest::quarterCode);
            state->setStemOn(kept);
            auto live = LMRest::create(LMRest::quarterCode);
            live->setStemOn(had);
            state->copyDataTo(*live);
            EXPECT_EQ(live->stemOn(), kept) << "kept " << kept << ", had " << had;
            EXPECT_EQ(std::static_pointer_cast<LMRest>(state->copyWithZone())->stemOn(), kept);
        }
}

// Code 81 has two lengths. With a 3/4 score set, calcDur() gives the measure's 3 beats, but adding
// a dot stores 4 x 1.5 = 6, not 3 x 1.5 = 4.5.
TEST(LMRestDurations, AWholeMeasureRestLastsItsMeasure)
{
    MeterScore three(3, 4);
    auto rest = LMRest::create(81);
    rest->setQVScore(&three.score);
    EXPECT_FLOAT_EQ(rest->calcDur(), 3.0f);
    rest->addDot();
    EXPECT_FLOAT_EQ(rest->noteDuration(), 6.0f) << "recalculation takes the table value";
}

TEST(LMRestDurations, DotsHalvingAndDoublingStayInRange)
{
    auto rest = LMRest::create(83);
    for (int i = 0; i < 5; ++i)
        rest->addDot();
    EXPECT_EQ(rest->dotted(), 4);
    auto shortest = LMRest::create(88);
    shortest->halveDuration();
    EXPECT_EQ(shortest->routineCode(), 88);
    // Were 89 treated as the code after 88, doubling would turn it into a 128th rest, so both
    // calls have to leave it alone.
    auto fourBeat = LMRest::create(89);
    fourBeat->halveDuration();
    fourBeat->doubleDuration();
    EXPECT_EQ(fourBeat->routineCode(), 89);
    EXPECT_FLOAT_EQ(fourBeat->noteDuration(), 4.0f);
}

// Doubling stops at the double whole rest and halving at the 128th; the
// four-beat rest is outside both.
TEST(LMRestDurations, DoublingAndHalvingAtTheEndsOfTheTable)
{
    // Doubling lowers the code by one and halving raises it. The end rows are blocked in one
    // direction only: 80 still halves to 81, and 88 still doubles to 87.
    const struct {
        int32_t code;
        int32_t doubled;
        int32_t halved;
    } rows[] = {{80, 80, 81}, {81, 80, 82}, {82, 81, 83}, {87, 86, 88}, {88, 87, 88}, {89, 89, 89}};
    for (const auto& row : rows) {
        auto doubled = LMRest::create(row.code);
        doubled->doubleDuration();
        EXPECT_EQ(doubled->routineCode(), row.doubled) << row.code;
        auto halved = LMRest::create(row.code);
        halved->halveDuration();
        EXPECT_EQ(halved->routineCode(), row.halved) << row.code;
    }
    auto longest = LMRest::create(80);
    longest->doubleDuration();
    EXPECT_FLOAT_EQ(longest->noteDuration(), 8.0f);
}

TEST(LMRestDrawing, LedgerLinesOutsideTheStaff)
{
    struct Case {
        int32_t code;
        int32_t steps;
        bool ledger;
    };
    // The limits depend on the sign: a whole rest needs its line above step 6 or below -2, a half
    // rest above 8 or below 0, and a quarter rest has none even at 12.
    const std::vector<Case> cases {{81, 7, true}, {81, 6, false}, {81, -3, true}, {81, -2, false}, {80, 7, true},
        {89, -3, true}, {82, 9, true}, {82, 8, false}, {82, -1, true}, {82, 0, false}, {83, 12, false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.code) + " at " + std::to_string(entry.steps));
        auto rest = LMRest::create(entry.code);
        rest->setSteps(entry.steps);
        EXPECT_EQ(rest->drawsLedgerLine(), entry.ledger);
    }
}

TEST(LMRestStems, StemsUnderABeamFollowThePreferences)
{
    BeamedStaff on;
    auto first = on.note(68, 0.0f, 0);
    auto rest = on.rest(85, 0.5f, 4);
    auto last = on.note(69, 0.75f, 0);
    const auto beam = BeamedStaff::beam({first.get(), rest.get(), last.get()});
    ASSERT_TRUE(rest->isBeamed());
    EXPECT_NEAR(rest->y2(), beam->calcIntersection(rest.get()), 1e-4) << "the rest's stem end lies on the beam";

    // preferences() gives read-only access, hence the cast. The saved type goes back at the end,
    // and the checks in between are EXPECTs, so a failed one does not return before that.
    Preferences& preferences = const_cast<Preferences&>(rest->preferences());
    const int32_t savedType = preferences.restStemType();
    float from = 0.0f;
    float to = 0.0f;
    // Short stems hang from the beam by the beams around the rest.
    preferences.setRestStemType(0);
    rest->stemEnds(from, to);
    // d points from the rest to the beam: 1 when the beam end has the larger y, otherwise -1.
    // Subtracting along d from y2 runs back towards the rest; adding 12 along d to y1 stops short
    // of the rest on the beam's side.
    const float d = rest->y2() > rest->y1() ? 1.0f : -1.0f;
    const float expected = static_cast<float>(beam->findMaxBeamsAround(rest.get())) * 24.0f * preferences.beamSpacing();
    EXPECT_FLOAT_EQ(from, rest->y2());
    EXPECT_FLOAT_EQ(to, rest->y2() - d * expected);
    // Long stems reach from the beam to the rest.
    preferences.setRestStemType(1);
    rest->stemEnds(from, to);
    EXPECT_FLOAT_EQ(to, rest->y1() + d * 0.5f * 24.0f);
    preferences.setRestStemType(savedType);
}

TEST(LMRestStems, AForcedSideWins)
{
    BeamedStaff on;
    auto rest = on.rest(84, 0.0f, 0);
    rest->setForceDirection(1);
    rest->chooseStemDirection();
    rest->setStemDirection(-1);
    rest->recalcStem();
    EXPECT_EQ(rest->direction(), 1);
    // With both ends at the same y the coordinates give no direction, so the side has to come from
    // the forced value.
    rest->sety2(rest->y1());
    EXPECT_EQ(rest->direction(), 1);
}

// ---- Archive and relinking ----------------------------------------------------------------------------

std::shared_ptr<LMNote> placedNote(MeterScore& on, int32_t code, float beat, int32_t steps)
{
    auto note = LMNote::create(code);
    note->setImageID(on.score.nextID());
    note->setPointSize(24.0f);
    note->setClef(10);
    note->setSteps(steps);
    // Naming LMImage picks its plain setters over any that LMNote has. Beat 0.25 gives x = 110,
    // and step 2 gives y = 106.
    note->LMImage::setx1(100.0f + beat * 40.0f);
    note->LMImage::sety1(100.0f + 3.0f * static_cast<float>(steps));
    note->setBeatPos(beat);
    note->recalcDuration();
    on.store->measureAt(0, 0)->addNoteOrChord(note);
    return note;
}

std::shared_ptr<LMBeam> beamOver(const std::vector<LMImage*>& members)
{
    return BeamedStaff::beam(members);
}

// Reads an archive into a score of its own, so what is found there is never an object of the
// written score. store stays null when the bytes do not yield a MeasureMaster, and callers must
// check it first.
struct Reloaded {
    explicit Reloaded(const std::vector<uint8_t>& bytes)
    {
        store = std::dynamic_pointer_cast<MeasureMaster>(readTypedArchive(bytes, readingScore(353)));
        if (!store)
            return;
        // The order matters: beams are relinked last, by looking up ids in the score, which needs
        // the store attached and its objects linked.
        score.setMeasureMaster(store);
        store->linkObjects(&score);
        score.linkNotesToBeams();
    }
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store;
};

TEST(LMBeamRelink, AReloadedGroupFindsItsMembersAndRests)
{
    MeterScore written(2, 4);
    auto a = placedNote(written, 69, 0.0f, 2);
    auto b = placedNote(written, 69, 0.25f, 2);
    auto rest = LMRest::create(84);
    rest->setImageID(written.score.nextID());
    rest->setPointSize(24.0f);
    rest->setBeatPos(0.5f);
    written.store->measureAt(0, 0)->addImage(rest);
    const auto beam = beamOver({a.get(), b.get(), rest.get()});
    beam->setBeamExtensionRight(1);

    Reloaded read(typedArchive(written.store, saving));
    ASSERT_TRUE(read.store);
    auto* readA = dynamic_cast<LMNote*>(read.score.findImageWithID(a->imageID()));
    auto* readRest = dynamic_cast<LMRest*>(read.score.findImageWithID(rest->imageID()));
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readRest, nullptr) << "rests are found by id";
    ASSERT_TRUE(readA->beam());
    const LMBeam& group = *readA->beam();
    ASSERT_EQ(group.noteList().size(), 3u);
    EXPECT_EQ(group.noteList().back(), readRest);
    EXPECT_EQ(readRest->beam(), readA->beam());
    EXPECT_EQ(group.beamExtensionRight(), 1);
    // Asserted rather than expected, because the loop indexes both lists with one counter.
    ASSERT_EQ(group.subBeams().size(), beam->subBeams().size());
    for (std::size_t i = 0; i < group.subBeams().size(); ++i) {
        EXPECT_EQ(group.subBeams()[i]->masterBeam(), &group);
        EXPECT_EQ(group.subBeams()[i]->numBeams(), beam->subBeams()[i]->numBeams());
        EXPECT_NE(group.subBeams()[i]->startNote(), nullptr);
    }
}

TEST(LMBeamRelink, AGroupThatLostAMemberReloadsWithOneReport)
{
    MeterScore written(4, 4);
    auto a = placedNote(written, 68, 0.0f, 2);
    auto b = placedNote(written, 68, 0.5f, 2);
    auto c = placedNote(written, 68, 1.0f, 2);
    const auto beam = beamOver({a.get(), b.get(), c.get()});
    // The middle note leaves the measure but not the group's list.
    written.store->measureAt(0, 0)->removeImageAndFree(*b);

    // Started before the reload, so it hears both the reading and the linking.
    LogWatch log;
    Reloaded read(typedArchive(written.store, saving));
    ASSERT_TRUE(read.store);
    const auto noBeam = std::count(log.lines.begin(), log.lines.end(), std::string("NO BEAM FOUND"));
    EXPECT_EQ(noBeam, 1);
    auto* readA = read.score.findNoteImageWithID(a->imageID());
    ASSERT_NE(readA, nullptr);
    ASSERT_TRUE(readA->beam());
    // Three members were saved and two are found: the group shrinks to the outer notes instead of
    // being dropped, and c is still its end.
    EXPECT_EQ(readA->beam()->noteList().size(), 2u);
    EXPECT_EQ(readA->beam()->endNote(), read.score.findNoteImageWithID(c->imageID()));
    // The note is freed before the written score: it leaves the group first, as
    // the editor takes a note out of its group before deleting it.
    beam->removeImageFromBeam(b.get());
}

TEST(LMBeamRelink, PasteRelinksFromThePastedObjectsOnly)
{
    BeamedStaff on;
    auto a = on.note(68, 0.0f);
    auto b = on.note(68, 0.5f);
    const auto beam = BeamedStaff::beam({a.get(), b.get()});
    // The clipboard: copies carrying the same ids.
    auto pastedA = std::dynamic_pointer_cast<LMNote>(a->copyWithZone());
    auto pastedB = std::dynamic_pointer_cast<LMNote>(b->copyWithZone());
    pastedA->setImageID(a->imageID());
    pastedB->setImageID(b->imageID());
    // The saved ids have to be current before the group is copied, since the copy's list is
    // emptied next and the rebuild goes by ids.
    beam->createSaveNotes();
    auto pastedGroup = std::dynamic_pointer_cast<LMBeam>(beam->copyWithZone());
    pastedGroup->setNoteList({});
    const std::vector<LMImage*> pasted {pastedA.get(), pastedB.get()};
    const auto result = pastedGroup->rebuildNoteListFrom(pasted);
    ASSERT_EQ(result, pastedGroup);
    EXPECT_EQ(pastedGroup->noteList(), pasted);
    EXPECT_EQ(pastedA->beam(), pastedGroup);
    EXPECT_EQ(a->beam(), beam) << "the copied objects keep their own group";
    // The runs have to move as well: one still starting on a or b would tie the pasted group to
    // the copied objects although its note list is right.
    for (const auto& run : pastedGroup->subBeams()) {
        EXPECT_TRUE(run->startNote() == pastedA.get() || run->startNote() == pastedB.get());
    }
    // Fewer than two found: the paste gives the group up.
    auto lone = std::dynamic_pointer_cast<LMBeam>(beam->copyWithZone());
    lone->setNoteList({});
    const std::vector<LMImage*> one {pastedA.get()};
    EXPECT_EQ(lone->rebuildNoteListFrom(one), nullptr);
}

TEST(LMBeamArchive, DamagedCountsAreClampedOnReading)
{
    auto run = std::make_shared<LMSubBeam>();
    // The two fields recover differently: 1000 beams are cut to the maximum, while a feather type
    // of 99 falls back to 0.
    run->setNumBeams(1000);
    run->setFeatherType(99);
    const auto readRun = typedRoundTrip(run);
    ASSERT_TRUE(readRun);
    EXPECT_EQ(readRun->numBeams(), LMSubBeam::maxBeams);
    EXPECT_EQ(readRun->featherType(), 0);

}

}  // namespace
}  // namespace tessarel
