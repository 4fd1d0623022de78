#pragma once

// The sample score of the undo tests: two staves of four 4/4 measures laid out on
// one system, with a beamed run, single notes, a chord, a rest, a dynamic and a
// clef change; its archive bytes are what undo must give back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../support/ArchiveTestSupport.h"
#include "../../support/LMNoteTestSupport.h"
#include "../../support/SystemTestSupport.h"
#include "document/score/RedrawCapture.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMMoveableClef.h"

namespace tessarel::test {

// Equal archives, or where they differ: the sizes, the first differing offset and
// the bytes from a little before it, so a failure names the field.
inline testing::AssertionResult sameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto show = [at](const std::vector<uint8_t>& bytes) {
        std::string text;
        const std::size_t from = at > 24 ? at - 24 : 0;
        for (std::size_t i = from; i < bytes.size() && i < at + 24; ++i) {
            const uint8_t b = bytes[i];
            text += (b >= 32 && b < 127) ? std::string(1, static_cast<char>(b)) : "\\x" + std::to_string(b);
            text += i + 1 == at ? " |" : " ";
        }
        return text;
    };
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at " << at << "\n  actual:   " << show(actual)
                                       << "\n  expected: " << show(expected);
}

// A cursor that remembers where undo put it.
class RecordingCursor : public UndoCursor {
public:
    Position cursorPosition() const override { return at; }
    void undoCursor(int32_t measure, int32_t staff, float beat) override
    {
        if (controller != nullptr)
            activityWhileMoved = controller->activity();
        at.cMeasure = measure;
        at.staffNumber = staff;
        at.beatCounter = beat;
        ++moves;
    }
    void incrementCursorPast(const LMImage& image) override
    {
        at.cMeasure = image.measureNum();
        at.beatCounter = image.beatPos() + 1.0f;
        ++moves;
    }

    Position at;
    int moves = 0;
    const ProgramServices* controller = nullptr;
    int activityWhileMoved = -1;
};

// An object given its place as entry gives it: its score, id, staff, size,
// measure, voice, beat and steps, and its x from the measure's spine.
inline void placeOn(LMImage& image, ScoreView& score, LMStaff& staff, int32_t measureIndex, int32_t voice, float beat,
    int32_t steps)
{
    image.setQVScore(&score);
    image.setImageID(score.nextID());
    image.setStaffAssoc(&staff);
    image.setPointSize(24.0f);
    image.setMeasureNum(measureIndex);
    image.setVoiceNum(voice);
    image.setBeatPos(beat);
    image.setSteps(steps);
    image.setY1FromSteps(steps);
    image.adjustToSpine();
}

// A note in the treble clef, placed, with the key note, duration and stem that
// entry gives it; not yet in its measure.
inline std::shared_ptr<LMNote> madeNote(ScoreView& score, LMStaff& staff, int32_t code, int32_t measureIndex,
    int32_t voice, float beat, int32_t steps)
{
    auto made = LMNote::create(code);
    made->setClef(10);
    placeOn(*made, score, staff, measureIndex, voice, beat, steps);
    made->calcKeyNote(0);
    made->recalcDuration();
    made->chooseStemDirection();
    made->setDefaultStem();
    return made;
}

// The members beamed together as entry beams them, the first leading; the
// beam takes the score's next id where numbered.
template <class Image>
std::shared_ptr<LMBeam> beamTogether(ScoreView& score, const std::vector<std::shared_ptr<Image>>& members, bool numbered)
{
    auto group = std::make_shared<LMBeam>();
    group->setPointSize(24.0f);
    group->setQVScore(&score);
    if (numbered)
        group->setImageID(score.nextID());
    for (const auto& image : members) {
        const BeamMember member(image.get());
        member.setIsBeamed(true);
        member.setBeam(group);
        group->insertNoteInList(image.get());
    }
    BeamMember(members.front().get()).setIsFirstNote(true);
    const std::vector<LMImage*> list = group->noteList();
    group->smartBeam(list);
    group->buildBeamsFromNoteList();
    return group;
}

// Every listed object's cached bounds and every measure's area from what it
// holds.
inline void cacheBoundsAndAreas(MeasureMaster& store)
{
    for (const auto& voice : store.voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                image->getExtendedEraseRect();
    for (const auto& info : store.measureInfoList())
        info->recalcMeasureRect();
}

// Staves of 4/4 measures in C with treble clefs on one laid-out system of
// 24-point staves (as wide as x2 says, where it says), and where a voice's
// objects stand on it: the undo tests' and the side-by-side tests' grids.
struct OneSystemGrid {
    OneSystemGrid(int32_t staves, int32_t measures, std::optional<float> x2 = std::nullopt)
    {
        score.setMeasureMaster(store);
        SystemShape shape;
        shape.staves = staves;
        shape.measures = measures;
        shape.pointSize = 24.0f;
        if (x2)
            shape.x2 = *x2;
        system = &addLaidOutSystem(*page, score, shape);
        store->createVoices(staves * ScoreView::voicesPerStaff);
        std::vector<std::shared_ptr<KeySigType>> keys;
        std::vector<std::shared_ptr<ClefType>> clefs;
        for (int32_t staff = 0; staff < staves; ++staff) {
            keys.push_back(std::make_shared<KeySigType>(0));
            clefs.push_back(std::make_shared<ClefType>(10));
        }
        store->addPageMeasures(measures, 4, 4, keys, clefs, 0, 4, 4);
    }
    OneSystemGrid(const OneSystemGrid&) = delete;
    OneSystemGrid& operator=(const OneSystemGrid&) = delete;

    LMStaff& staffOfVoice(int32_t voice)
    {
        return *system->staffList()[static_cast<std::size_t>(voice / ScoreView::voicesPerStaff)];
    }

    void prepare(LMImage& image, int32_t measureIndex, int32_t voice, float beat, int32_t steps)
    {
        placeOn(image, score, staffOfVoice(voice), measureIndex, voice, beat, steps);
    }

    // A note placed on the grid, not yet in its measure.
    std::shared_ptr<LMNote> made(int32_t code, int32_t measureIndex, int32_t voice, float beat, int32_t steps)
    {
        return madeNote(score, staffOfVoice(voice), code, measureIndex, voice, beat, steps);
    }

    ScoreWithPage fixture;
    ScoreView& score = fixture.score;
    std::shared_ptr<Page>& page = fixture.page;
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
    System* system = nullptr;
};

struct UndoSampleScore : OneSystemGrid {
    static constexpr int32_t staves = 2;
    static constexpr int32_t measures = 4;

    UndoSampleScore() : OneSystemGrid(staves, measures)
    {
        score.undoer().setCursor(&cursor);
        cursor.controller = score.controller();

        // Staff 0: an eighth-note run under one beam, then two quarters.
        for (int32_t i = 0; i < 4; ++i)
            run.push_back(place(note(LMNote::eighthCode, 0, 0, 0.5f * static_cast<float>(i), 2 + i)));
        beam = makeBeam(run);
        place(note(LMNote::quarterCode, 0, 0, 2.0f, 4));
        place(note(LMNote::quarterCode, 0, 0, 3.0f, 1));
        // Measure 1: a three-note chord and a rest.
        chordNotes = {note(LMNote::quarterCode, 1, 0, 0.0f, 0), note(LMNote::quarterCode, 1, 0, 0.0f, 2),
            note(LMNote::quarterCode, 1, 0, 0.0f, 4)};
        for (const auto& member : chordNotes)
            chord = std::dynamic_pointer_cast<LMChord>(measure(1, 0).addNoteOrChord(member));
        auto restMade = LMRest::create(LMRest::quarterCode);
        prepare(*restMade, 1, 0, 1.0f, 4);
        restMade->recalcDuration();
        rest = restMade;
        measure(1, 0).addImage(rest);
        // Measure 2: a dynamic under a half note.
        place(note(LMNote::halfCode, 2, 0, 0.0f, 3));
        auto mark = std::make_shared<LMDynamics>(LMDynamics::firstCode);
        prepare(*mark, 2, 0, 0.0f, -6);
        dynamic = mark;
        measure(2, 0).addImage(dynamic);
        // Staff 1: half notes and a clef change.
        place(note(LMNote::halfCode, 0, 3, 0.0f, 2));
        place(note(LMNote::halfCode, 0, 3, 2.0f, 5));
        clef = LMMoveableClef::addClef(score, RoutineCode::FirstMoveableClef, 1, 1, 24.0f, 2.0f);
        settle();
    }

    // Every object's cached bounds and every measure's area from what it holds,
    // as a command leaves them when it redraws what it changed.
    void settle()
    {
        for (const auto& voice : store->voiceList()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->getExtendedEraseRect();
                    // A beam is drawn with its group: its bounds are cached too.
                    if (const BeamMember member(image.get()); member.isUsable() && member.beam())
                        member.beam()->getExtendedEraseRect();
                    // So are a note's signs, which stand outside the measure's list.
                    if (auto* note = dynamic_cast<LMNote*>(image.get())) {
                        if (note->fermata())
                            note->fermata()->getExtendedEraseRect();
                        if (note->articulation())
                            note->articulation()->getExtendedEraseRect();
                    }
                }
            }
        }
        for (const auto& info : store->measureInfoList())
            info->recalcMeasureRect();
    }

    Measure& measure(int32_t index, int32_t voice) { return *store->measureAt(voice, index); }

    std::shared_ptr<LMNote> note(int32_t code, int32_t measureIndex, int32_t voice, float beat, int32_t steps)
    {
        return made(code, measureIndex, voice, beat, steps);
    }

    std::shared_ptr<LMNote> place(const std::shared_ptr<LMNote>& made)
    {
        measure(made->measureNum(), made->voiceNum()).addImage(made);
        return made;
    }

    std::shared_ptr<LMBeam> makeBeam(const std::vector<std::shared_ptr<LMNote>>& notes)
    {
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(24.0f);
        group->setQVScore(&score);
        for (const auto& member : notes) {
            member->setIsBeamed(true);
            member->setBeam(group);
            group->insertNoteInList(member.get());
        }
        group->setNoteList(group->noteList());
        notes.front()->setIsFirstNote(true);
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
        return group;
    }

    // The archive of every measure of every voice with all they hold.
    std::vector<uint8_t> archive() const { return typedArchive(store, saving); }

    Undoer& undoer() { return score.undoer(); }

    RecordingCursor cursor;
    std::vector<std::shared_ptr<LMNote>> run;
    std::shared_ptr<LMBeam> beam;
    std::vector<std::shared_ptr<LMNote>> chordNotes;
    std::shared_ptr<LMChord> chord;
    std::shared_ptr<LMImage> rest;
    std::shared_ptr<LMImage> dynamic;
    std::shared_ptr<LMMoveableClef> clef;
};

// How many threads the measure walks use, and the fewest objects a slice
// takes, given back afterwards: four at a slice of one take a small score's
// lists side by side, as a large score's are taken.
struct MeasureThreads {
    MeasureThreads(std::size_t threads, std::size_t smallest)
    {
        MeasureWorkers::setThreadCount(threads);
        MeasureWorkers::setSmallestSlice(smallest);
    }
    ~MeasureThreads()
    {
        MeasureWorkers::setThreadCount(threadsBefore);
        MeasureWorkers::setSmallestSlice(smallestBefore);
    }
    MeasureThreads(const MeasureThreads&) = delete;
    MeasureThreads& operator=(const MeasureThreads&) = delete;

    std::size_t threadsBefore = MeasureWorkers::threadCount();
    std::size_t smallestBefore = MeasureWorkers::smallestSlice();
};

inline bool sameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// One step run on two fixtures built alike, alone on one thread and side by
// side on `threads` at a slice of one entry, and compared: the outcomes
// (outcomeOf: bytes, fields and record), every redraw mark in order and the
// pending area they leave. scoreOf answers a fixture's score.
template <class Fixture, class Run, class OutcomeOf, class ScoreOf>
void expectSideBySideAsAlone(Fixture& alone, Fixture& sideBySide, std::size_t threads, const char* name, const Run& run,
    const OutcomeOf& outcomeOf, const ScoreOf& scoreOf)
{
    std::vector<RedrawCapture::Mark> aloneMarks;
    std::vector<RedrawCapture::Mark> sideBySideMarks;
    {
        const MeasureThreads one(1, 512);
        const RedrawCapture kept(aloneMarks);
        run(alone);
    }
    {
        const MeasureThreads several(threads, 1);
        const RedrawCapture kept(sideBySideMarks);
        run(sideBySide);
    }
    const auto expected = outcomeOf(alone);
    const auto actual = outcomeOf(sideBySide);
    EXPECT_TRUE(sameBytes(actual.bytes, expected.bytes)) << name;
    EXPECT_EQ(actual.fields, expected.fields) << name;
    EXPECT_EQ(actual.record, expected.record) << name;
    ASSERT_EQ(sideBySideMarks.size(), aloneMarks.size()) << name;
    for (std::size_t i = 0; i < aloneMarks.size(); ++i) {
        EXPECT_TRUE(sameRect(sideBySideMarks[i].rect, aloneMarks[i].rect)) << name << " mark " << i;
    }
    RedrawCapture::replay(aloneMarks);
    RedrawCapture::replay(sideBySideMarks);
    EXPECT_TRUE(sameRect(scoreOf(sideBySide).takePendingRedraw(), scoreOf(alone).takePendingRedraw())) << name;
}

}  // namespace tessarel::test
