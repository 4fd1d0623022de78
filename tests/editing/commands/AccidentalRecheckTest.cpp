// Commands over many notes decide each measure's accidentals once, when all its
// notes have changed: what every note shows must be what deciding after each
// note left (the old way, still what a single note's change does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../../support/LMNoteTestSupport.h"
#include "app/Controller.h"
#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/commands/Transposer.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {

constexpr int32_t staffCount = 2;
constexpr int32_t measureCount = 3;

// What a fixture adds to its crowded measures.
enum class Crowding {
    plain,
    // A two-note chord in two of the measures: those decide after each note.
    chords,
    // Each measure in other keys on each staff, and a note of each measure
    // standing on the other staff (a key of its own).
    keyChanges,
    // The selection lists the measures from the last to the first.
    reversed,
    // From here on no tie crosses a bar line, so that a selection may hold
    // measures whole (MeasureRun), each measure's notes in its list's order.
    untied,
    // Two beamed pairs in each measure.
    beamedInMeasures,
    // A beamed pair inside each measure (met before the beam across), and the
    // last note of each measure beamed with the first of the next.
    beamsAcrossBarlines,
    // The second note of each measure a grace note.
    graceNotes,
    // The selection lists the measures from the last to the first, each
    // measure's notes in order.
    measuresBackwards,
    // The selection lists the first note of each measure again at its end.
    listedTwice,
    // Two beamed pairs in each measure, and the selection lists the second
    // note of each measure (not the one leading its group) again at its end.
    beamedListedTwice,
};

// Two staves of three 4/4 measures in a key of two sharps, each measure six
// notes on few lines, with signs of their own, signs following the key (3) and
// a tie across each bar line.
struct CrowdedMeasures {
    explicit CrowdedMeasures(Crowding crowding = Crowding::plain) : crowding(crowding)
    {
        score.setMeasureMaster(store);
        store->createVoices(staffCount * ScoreView::voicesPerStaff);
        std::vector<std::shared_ptr<KeySigType>> keys;
        std::vector<std::shared_ptr<ClefType>> clefs;
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            keys.push_back(std::make_shared<KeySigType>(2));
            clefs.push_back(std::make_shared<ClefType>(10));
            auto line = std::make_shared<LMStaff>();
            line->setPointSize(24.0f);
            line->setx1(50.0f);
            line->setx2(550.0f);
            line->sety1(1000.0f - 80.0f * static_cast<float>(staff));
            line->setGStaffNum(staff);
            staves.push_back(line);
        }
        store->addPageMeasures(measureCount, 4, 4, keys, clefs, 0, 4, 4);
        if (crowding == Crowding::keyChanges) {
            const int32_t measureKeys[measureCount][staffCount] {{2, -1}, {-3, 1}, {0, -2}};
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                auto list = std::make_shared<MeasureInfo::KeySigTypeList>();
                for (int32_t staff = 0; staff < staffCount; ++staff)
                    list->push_back(std::make_shared<KeySigType>(measureKeys[measure][staff]));
                score.measureInfo(measure)->setKeySigTypeList(list);
            }
        }
        const float beats[] {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
        const int32_t steps[] {0, 1, 0, 3, 1, 0};
        const int32_t signs[] {accidentalFromKeySig, accidentalSharp, accidentalNone, accidentalFromKeySig,
            accidentalFlat, accidentalFromKeySig};
        std::vector<std::shared_ptr<LMNote>> late;
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                for (int32_t i = 0; i < 6; ++i) {
                    const std::size_t at = static_cast<std::size_t>((i + measure + staff) % 6);
                    const bool chorded = crowding == Crowding::chords && i == 3 && (measure + staff) % 2 == 1;
                    auto note = makeNote(staff, measure, beats[i], steps[at], signs[(at + 2) % 6],
                        crowding == Crowding::graceNotes && i == 1 ? LMNote::eighthCode + 100 : LMNote::eighthCode);
                    if (crowding == Crowding::keyChanges && i == 2)
                        note->setStaffAssoc(staves[static_cast<std::size_t>(1 - staff)].get());
                    // The last note of a measure is tied into the first of the next.
                    if (crowding < Crowding::untied && i == 0 && !notes.empty()
                        && notes.back()->measureNum() == measure - 1
                        && notes.back()->steps() == note->steps())
                        test::tieNotes(notes.back(), note);
                    if (chorded) {
                        // Two notes a third apart, the lower with a sign of its own.
                        auto lower = makeNote(staff, measure, beats[i], steps[at] + 2, accidentalSharp);
                        auto chord = LMChord::create();
                        chord->setQVScore(&score);
                        chord->setImageID(score.nextID());
                        chord->copyDataFromImage(note);
                        chord->giveChordDataTo(*lower);
                        chord->addNoteToChord(lower);
                        chord->calcMainNote();
                        store->measureAt(note->voiceNum(), measure)->addImage(chord);
                        notes.push_back(note);
                        notes.push_back(lower);
                        continue;
                    }
                    store->measureAt(note->voiceNum(), measure)->addImage(note);
                    if (i == 4)
                        late.push_back(note);
                    notes.push_back(note);
                }
            }
        }
        for (std::size_t first = 0; first + 6 <= notes.size(); first += 6) {
            if (crowding == Crowding::beamedInMeasures || crowding == Crowding::beamedListedTwice) {
                beam({notes[first], notes[first + 1]});
                beam({notes[first + 4], notes[first + 5]});
            } else if (crowding == Crowding::beamsAcrossBarlines) {
                beam({notes[first + 1], notes[first + 2]});
                if (first + 6 < notes.size() && notes[first + 6]->voiceNum() == notes[first]->voiceNum())
                    beam({notes[first + 5], notes[first + 6]});
            }
        }
        for (const auto& note : notes)
            note->calcAcc();
        // In each measure a note listed after a later beat's note (as a list
        // put back by time may stand) that still follows the key signature.
        for (const auto& note : late) {
            note->setBeatPos(0.25f);
            note->setAccidental(accidentalFromKeySig);
        }
    }

    std::shared_ptr<LMNote> makeNote(int32_t staff, int32_t measure, float beat, int32_t steps, int32_t accidental,
        int32_t code = LMNote::eighthCode)
    {
        LMStaff& line = *staves[static_cast<std::size_t>(staff)];
        const int32_t voice = staff * ScoreView::voicesPerStaff;
        auto note = LMNote::create(code);
        note->setQVScore(&score);
        note->setImageID(score.nextID());
        note->setStaffAssoc(&line);
        note->setPointSize(24.0f);
        note->setClef(10);
        note->setMeasureNum(measure);
        note->setVoiceNum(voice);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setY1FromSteps(steps);
        note->setAccidental(accidental);
        note->calcKeyNote(2);
        note->chooseStemDirection();
        note->setDefaultStem();
        return note;
    }

    // The notes beamed together as entry would beam them, the first leading.
    void beam(const std::vector<std::shared_ptr<LMNote>>& members) { test::beamTogether(score, members, false); }

    // Every other note, or all of them.
    std::vector<std::shared_ptr<LMImage>> chosen(bool everyOther) const
    {
        std::vector<std::shared_ptr<LMImage>> list;
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (!everyOther || i % 2 == 1)
                list.push_back(notes[i]);
        if (crowding == Crowding::reversed)
            std::reverse(list.begin(), list.end());
        if (crowding == Crowding::measuresBackwards) {
            std::vector<std::shared_ptr<LMImage>> backwards;
            for (auto end = list.end(); end != list.begin();) {
                auto begin = end - 1;
                while (begin != list.begin() && (*(begin - 1))->measureNum() == (*(end - 1))->measureNum()
                    && (*(begin - 1))->voiceNum() == (*(end - 1))->voiceNum())
                    --begin;
                backwards.insert(backwards.end(), begin, end);
                end = begin;
            }
            list = std::move(backwards);
        }
        if (crowding == Crowding::listedTwice || crowding == Crowding::beamedListedTwice) {
            const std::size_t again = crowding == Crowding::listedTwice ? 0 : 1;
            const std::size_t listed = list.size();
            for (std::size_t i = 0; i + again < listed; ++i)
                if (i == 0 || list[i]->measureNum() != list[i - 1]->measureNum()
                    || list[i]->voiceNum() != list[i - 1]->voiceNum())
                    list.push_back(list[i + again]);
        }
        return list;
    }

    Crowding crowding;
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
    std::vector<std::shared_ptr<LMStaff>> staves;
    std::vector<std::shared_ptr<LMNote>> notes;
};

std::string shownSigns(const CrowdedMeasures& made)
{
    std::string text;
    for (const auto& note : made.notes)
        text += std::to_string(note->steps()) + "/" + std::to_string(note->accidental()) + "/"
            + std::to_string(note->keyNote()) + (note->accOn() ? "+ " : "- ");
    return text;
}

struct RecheckCase {
    std::string name;
    Crowding crowding;
    bool everyOther;
    // The command over the selection, as the editor runs it.
    std::function<void(CrowdedMeasures&, const std::vector<std::shared_ptr<LMImage>>&)> command;
    // The same change to one note, its measure deciding at once.
    std::function<void(LMNote&)> oneNote;
    // Whether the command keeps an undo record.
    bool recorded = false;
};

void PrintTo(const RecheckCase& row, std::ostream* out)
{
    *out << row.name;
}

class AccidentalRecheckCommand : public testing::TestWithParam<RecheckCase> {};

TEST_P(AccidentalRecheckCommand, ShowsWhatDecidingAfterEachNoteShowed)
{
    const RecheckCase& row = GetParam();
    CrowdedMeasures byCommand(row.crowding);
    CrowdedMeasures byNote(row.crowding);
    ASSERT_EQ(shownSigns(byCommand), shownSigns(byNote));
    row.command(byCommand, byCommand.chosen(row.everyOther));
    for (const auto& image : byNote.chosen(row.everyOther))
        row.oneNote(static_cast<LMNote&>(*image));
    EXPECT_EQ(shownSigns(byCommand), shownSigns(byNote));
}

// What every note shows and where it stands, with its column.
std::string placedSigns(const CrowdedMeasures& made)
{
    std::string text = shownSigns(made);
    for (const auto& note : made.notes)
        text += std::to_string(note->accPos()) + " ";
    return text;
}

// Every listed note holds the area measuring it now gives: a measure that
// went whole was measured before the measures after it changed.
void expectMeasured(const std::vector<std::shared_ptr<LMImage>>& list, const char* step)
{
    for (const auto& image : list) {
        auto& note = static_cast<LMNote&>(*image);
        const Rect kept = note.imageBounds();
        const Rect measured = note.getExtendedEraseRect();
        EXPECT_TRUE(kept == measured) << step << ": note " << note.imageID() << " keeps " << kept.x << ","
                                      << kept.y << " " << kept.width << "x" << kept.height << ", measures "
                                      << measured.x << "," << measured.y << " " << measured.width << "x"
                                      << measured.height;
    }
}

// The undo of a recorded command and its redo trade the same two states each
// time (the first undo resolves the signs still following the key, as the
// command's own decisions do), and every listed note is measured after each.
TEST_P(AccidentalRecheckCommand, UndoAndRedoTradeTheSameStates)
{
    const RecheckCase& row = GetParam();
    if (!row.recorded)
        GTEST_SKIP() << "the command runs without a record here";
    CrowdedMeasures made(row.crowding);
    const std::vector<std::shared_ptr<LMImage>> list = made.chosen(row.everyOther);
    row.command(made, list);
    const std::string after = placedSigns(made);
    expectMeasured(list, "command");
    made.score.undoer().undoLast();
    const std::string undone = placedSigns(made);
    expectMeasured(list, "undo");
    made.score.undoer().redoLast();
    EXPECT_EQ(placedSigns(made), after);
    expectMeasured(list, "redo");
    made.score.undoer().undoLast();
    EXPECT_EQ(placedSigns(made), undone);
    expectMeasured(list, "second undo");
}

// A list's entries go a measure at a time only where they are the measure's
// whole list, in its order, and nothing of it reaches past the measure.
TEST(MeasureRun, TakesOnlyAMeasureListedWholeWhoseNotesStayInIt)
{
    const auto runs = [](Crowding crowding) {
        CrowdedMeasures made(crowding);
        const std::vector<std::shared_ptr<LMImage>> list = made.chosen(false);
        std::string text;
        for (std::size_t i = 0; i < list.size();) {
            const Measure* measure = MeasureRun::at(list, i);
            text += measure != nullptr ? std::to_string(measure->noteList().size()) + " " : ". ";
            i += measure != nullptr ? measure->noteList().size() : 1;
        }
        return text;
    };
    EXPECT_EQ(runs(Crowding::untied), "6 6 6 6 6 6 ");
    EXPECT_EQ(runs(Crowding::beamedInMeasures), "6 6 6 6 6 6 ");
    EXPECT_EQ(runs(Crowding::graceNotes), "6 6 6 6 6 6 ");
    EXPECT_EQ(runs(Crowding::measuresBackwards), "6 6 6 6 6 6 ");
    // A measure beamed into the next, or from the one before, holds a note whose
    // area covers notes of another measure; the last measure of each staff is
    // beamed from the one before.
    std::string noRun;
    for (int32_t entry = 0; entry < 2 * 3 * 6; ++entry)
        noRun += ". ";
    EXPECT_EQ(runs(Crowding::beamsAcrossBarlines), noRun);
    // A chord sets its columns out at each step; the list names its notes.
    const std::string chorded = runs(Crowding::chords);
    EXPECT_NE(chorded.find(". "), std::string::npos);
    // Backwards, no measure's notes stand in its order.
    EXPECT_EQ(runs(Crowding::reversed).find('6'), std::string::npos);
}

// A measure's decision, made once for all its notes, takes each note's key
// from the note's own staff: a note standing on the other staff, in another
// key, decides as it would alone.
TEST(AccidentalRecheck, AMeasureDecidesEachNoteInItsOwnStaffsKey)
{
    CrowdedMeasures byMeasure(Crowding::keyChanges);
    CrowdedMeasures byNote(Crowding::keyChanges);
    const auto measuresOf = [](CrowdedMeasures& made) {
        std::vector<Measure*> measures;
        for (int32_t staff = 0; staff < staffCount; ++staff)
            for (int32_t measure = 0; measure < measureCount; ++measure)
                measures.push_back(made.store->measureAt(staff * ScoreView::voicesPerStaff, measure));
        return measures;
    };
    for (Measure* measure : measuresOf(byMeasure))
        static_cast<LMNote&>(*measure->noteList().front()).checkOtherAccidentals();
    for (Measure* measure : measuresOf(byNote))
        for (const auto& image : measure->noteList()) {
            auto& note = static_cast<LMNote&>(*image);
            note.calcAccidental(note.keySigInMeasure(), note.measureCheck());
        }
    EXPECT_EQ(shownSigns(byMeasure), shownSigns(byNote));
}

void selectAndRun(CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list,
    const std::function<void(Editor&, ScoreView&)>& run)
{
    made.score.setEditList(list);
    Editor editor;
    run(editor, made.score);
}

// A note listed again after its measure went whole changes that measure
// again: a later note on its line that showed its sign now repeats the
// note's, and is measured again with the sign hidden.
TEST(AccidentalRecheck, ANoteListedAgainLeavesItsWholeMeasureMeasured)
{
    CrowdedMeasures made(Crowding::untied);
    // The first measure's notes on its bottom line: a sharp, then two plain notes.
    made.notes[0]->setAccidental(accidentalSharp);
    made.notes[2]->setAccidental(accidentalNone);
    made.notes[5]->setAccidental(accidentalNone);
    // A sign far from its head: its area is wider than the head's ledger lines
    // only while it shows.
    made.notes[2]->setAccPos(3);
    for (const auto& note : made.notes)
        note->calcAcc();
    std::vector<std::shared_ptr<LMImage>> list = made.chosen(false);
    list.push_back(made.notes[0]);
    selectAndRun(made, list, [](Editor& editor, ScoreView& score) { editor.rotateAccidental(-1, score); });
    // Flat after flat: the second plain note, now flat, no longer shows its sign.
    EXPECT_EQ(made.notes[0]->accidental(), accidentalFlat);
    EXPECT_EQ(made.notes[2]->accidental(), accidentalFlat);
    EXPECT_FALSE(made.notes[2]->accOn());
    expectMeasured(list, "command");
}

// A note listed again after its measure went whole moves again there and
// leaves its line: a later note on the line that repeated its sign shows it
// again, and is measured again with the sign showing.
TEST(TransposeByMeasure, ANoteListedAgainLeavesItsWholeMeasureMeasured)
{
    const std::pair<std::string, std::function<void(Editor&, ScoreView&)>> rows[] {
        {"TransposeUpMajorThird",
            [](Editor& editor, ScoreView& score) {
                editor.transposer().setTransInterval(24);
                editor.transposer().setTransDirection(1);
                editor.editDoTranspose(score);
            }},
        {"RespellUp", [](Editor& editor, ScoreView& score) { editor.editEnharmonic(1, score); }}};
    for (const auto& [name, command] : rows) {
        SCOPED_TRACE(name);
        CrowdedMeasures made(Crowding::untied);
        // The first measure's notes on its bottom line, each sharp: the later
        // two repeat the first's sign.
        for (const std::size_t i : {0, 2, 5})
            made.notes[i]->setAccidental(accidentalSharp);
        made.notes[2]->setAccPos(3);
        for (const auto& note : made.notes)
            note->calcAcc();
        ASSERT_FALSE(made.notes[2]->accOn());
        std::vector<std::shared_ptr<LMImage>> list = made.chosen(false);
        list.push_back(made.notes[0]);
        selectAndRun(made, list, command);
        EXPECT_NE(made.notes[0]->steps(), made.notes[2]->steps());
        EXPECT_TRUE(made.notes[2]->accOn());
        expectMeasured(list, "command");
    }
}

// Everything a transposition or respelling places: signs and columns, heads,
// stems, areas and beams.
std::string placedNotes(const CrowdedMeasures& made)
{
    std::string text = placedSigns(made);
    for (const auto& note : made.notes) {
        const Rect area = note->imageBounds();
        text += "\n" + std::to_string(note->y1()) + "/" + std::to_string(note->y2()) + " " + std::to_string(area.x)
            + "," + std::to_string(area.y) + " " + std::to_string(area.width) + "x" + std::to_string(area.height);
        if (note->beam() && note->isFirstNote())
            text += " beam " + std::to_string(note->beam()->startY()) + "/" + std::to_string(note->beam()->endY());
    }
    return text;
}

// A transposition (up a major third, down a minor second) or a respelling
// (one letter up or down), as the commands ran it list-wide: each note
// changed, the measures decided, the stems set (a transposition's), then the
// areas measured. Undo and redo ran it again on the record's list, whose
// entries stand once each. A respelling leaves the notes the next letter that
// way cannot spell. The record keeps the spelling of a note stepping back
// would not return, and of one moved twice (listed twice) the spelling before
// its second move, from which its undo steps back, and the one it was left
// with, which its redo gives it.
struct ListWideCase {
    std::string name;
    int32_t interval;
    bool transposition;
};

// The row's command, as the menu gives it: a transposition by its interval
// and direction, or a respelling by a step up or down.
void runListWideCase(const ListWideCase& row, Editor& editor, ScoreView& score)
{
    if (row.transposition) {
        editor.transposer().setTransInterval(std::abs(row.interval));
        editor.transposer().setTransDirection(row.interval < 0 ? -1 : 1);
        editor.editDoTranspose(score);
    } else {
        editor.editEnharmonic(row.interval / 2, score);
    }
}

struct KeptSpelling {
    Transposer::Spelling spelling;
    bool stepBack = false;
};

struct Respelled {
    std::set<const LMNote*> moved;
    std::map<const LMNote*, KeptSpelling> before;
    std::map<const LMNote*, Transposer::Spelling> after;
    std::set<const LMNote*> touched;
    bool done = false;
};

void changeListWide(CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list, const ListWideCase& row,
    int32_t sign, Respelled& respelled)
{
    Editor::setEraseRectInScore(list, made.score);
    const bool command = !respelled.done;
    respelled.done = true;
    const int32_t interval = sign * row.interval;
    const Transposer transposer;
    const auto move = [&](LMNote& note, AccidentalRecheck* recheck) {
        if (command) {
            if (!respelled.touched.insert(&note).second) {
                respelled.before.try_emplace(&note, KeptSpelling {Transposer::spellingOf(note), true});
                respelled.after[&note] = {};
            } else if (!Transposer::returnsBy(note, interval)) {
                respelled.before.try_emplace(&note, KeptSpelling {Transposer::spellingOf(note), false});
            }
            if (!row.transposition) {
                if (transposer.respellByInterval(note, interval, recheck))
                    respelled.moved.insert(&note);
                return;
            }
        } else if (sign < 0) {
            if (const auto kept = respelled.before.find(&note); kept != respelled.before.end()) {
                Transposer::respellAs(note, kept->second.spelling, recheck);
                if (kept->second.stepBack)
                    transposer.transposeByInterval(note, interval, recheck);
                return;
            }
        } else if (const auto kept = respelled.after.find(&note); kept != respelled.after.end()) {
            Transposer::respellAs(note, kept->second, recheck);
            return;
        }
        if (row.transposition || respelled.moved.count(&note) != 0)
            transposer.transposeByInterval(note, interval, recheck);
    };
    if (row.transposition) {
        Editor::performTranspose(list, interval, move);
    } else {
        {
            AccidentalRecheck recheck;
            for (const auto& image : list)
                Editor::transposeNoteOrChord(static_cast<LMNote&>(*image), &recheck, move);
        }
        // A chord member respelled past another: the chord in order again.
        Editor::orderChordsOf(list);
    }
    if (command)
        for (auto& [note, spelling] : respelled.after)
            spelling = Transposer::spellingOf(*note);
    Editor::setRedrawMeasuresInScore(list, made.score);
}

// The columns and shown signs of the notes: a chord places the signs it
// shows, and the measures decide their signs anew, and the record gives every
// note of its measures back the column and sign it had before its step (a
// list-wide run again would leave them where the step before left them).
struct NoteColumns {
    std::vector<std::tuple<LMNote*, int32_t, bool>> columns;

    explicit NoteColumns(const CrowdedMeasures& made)
    {
        for (const auto& note : made.notes)
            columns.emplace_back(note.get(), note->accPos(), note->accOn());
    }
    void giveBack() const
    {
        for (const auto& [note, accPos, accOn] : columns) {
            note->setAccPos(accPos);
            note->setAccOn(accOn);
        }
    }
};

// The area each side marked for repainting since the last call: the same
// rectangles, united in another order. A note listed again after its measure
// went whole moved twice there, and the area it stood in between is marked
// too: the marked area holds the list-wide one.
void expectSameRepaint(CrowdedMeasures& byMeasure, CrowdedMeasures& listWide, const char* step)
{
    const Rect marked = byMeasure.score.takePendingRedraw();
    const Rect wide = listWide.score.takePendingRedraw();
    EXPECT_FALSE(marked.isEmpty()) << step;
    constexpr float near = 0.001f;
    if (byMeasure.crowding == Crowding::listedTwice || byMeasure.crowding == Crowding::beamedListedTwice) {
        EXPECT_LE(marked.x, wide.x + near) << step;
        EXPECT_LE(marked.y, wide.y + near) << step;
        EXPECT_GE(marked.x + marked.width, wide.x + wide.width - near) << step;
        EXPECT_GE(marked.y + marked.height, wide.y + wide.height - near) << step;
        return;
    }
    EXPECT_NEAR(marked.x, wide.x, near) << step;
    EXPECT_NEAR(marked.y, wide.y, near) << step;
    EXPECT_NEAR(marked.width, wide.width, near) << step;
    EXPECT_NEAR(marked.height, wide.height, near) << step;
}

// Transposing and respelling take a measure the list holds whole at once, its
// stems set and its areas measured before the next measure moves: the command,
// its undo and its redo leave what the list-wide walks left, and mark the same
// area for repainting, on every crowding (measures in part, chords, beams
// across bar lines, notes listed twice).
TEST(TransposeByMeasure, LeavesWhatTheListWideWalksLeft)
{
    const ListWideCase rows[] {{"TransposeUpMajorThird", 24, true}, {"TransposeDownMinorSecond", -7, true},
        {"RespellUp", 2, false}, {"RespellDown", -2, false}};
    for (int32_t crowding = 0; crowding <= static_cast<int32_t>(Crowding::beamedListedTwice); ++crowding) {
        for (const bool everyOther : {false, true}) {
            for (const ListWideCase& row : rows) {
                SCOPED_TRACE(row.name + " crowding " + std::to_string(crowding) + (everyOther ? " every other" : ""));
                CrowdedMeasures byMeasure(static_cast<Crowding>(crowding));
                CrowdedMeasures listWide(static_cast<Crowding>(crowding));
                const std::vector<std::shared_ptr<LMImage>> list = byMeasure.chosen(everyOther);
                const std::vector<std::shared_ptr<LMImage>> wideList = listWide.chosen(everyOther);
                byMeasure.score.takePendingRedraw();
                listWide.score.takePendingRedraw();
                selectAndRun(byMeasure, list,
                    [&row](Editor& editor, ScoreView& score) { runListWideCase(row, editor, score); });
                const NoteColumns before(listWide);
                Respelled respelled;
                changeListWide(listWide, wideList, row, 1, respelled);
                const NoteColumns after(listWide);
                EXPECT_EQ(placedNotes(byMeasure), placedNotes(listWide)) << "command";
                expectSameRepaint(byMeasure, listWide, "command");
                std::vector<std::shared_ptr<LMImage>> recorded;
                for (const auto& image : wideList)
                    if (std::find(recorded.begin(), recorded.end(), image) == recorded.end())
                        recorded.push_back(image);
                byMeasure.score.undoer().undoLast();
                changeListWide(listWide, recorded, row, -1, respelled);
                before.giveBack();
                EXPECT_EQ(placedNotes(byMeasure), placedNotes(listWide)) << "undo";
                expectSameRepaint(byMeasure, listWide, "undo");
                byMeasure.score.undoer().redoLast();
                changeListWide(listWide, recorded, row, 1, respelled);
                after.giveBack();
                EXPECT_EQ(placedNotes(byMeasure), placedNotes(listWide)) << "redo";
                expectSameRepaint(byMeasure, listWide, "redo");
            }
        }
    }
}

// Every note's head and stem ends, its bounds and each beam's ends, to the
// last bit, beside what placedNotes shows.
std::vector<double> placedBits(const CrowdedMeasures& made)
{
    std::vector<double> bits;
    for (const auto& note : made.notes) {
        const Rect area = note->imageBounds();
        bits.insert(bits.end(), {note->y1(), note->y2(), area.x, area.y, area.width, area.height});
        if (note->beam() && note->isFirstNote())
            bits.insert(bits.end(), {note->beam()->startY(), note->beam()->endY()});
    }
    return bits;
}

using test::MeasureThreads;

// Measures gone whole change side by side in a large list (MeasureWorkers),
// while the record and the marks are kept in list order on the caller's
// thread: the command, its undo and redo leave every note, beam and the
// pending repaint area to the bit what one thread walking measure after
// measure leaves, on every crowding and on a list holding every measure
// whole twice (each listing a batch of its own, the second moving the notes
// again). Lowered to a note a slice, the fixture's lists take four threads.
TEST(TransposeByMeasure, MeasuresSideBySideLeaveWhatOneThreadLeaves)
{
    const ListWideCase rows[] {{"TransposeUpMajorThird", 24, true}, {"TransposeDownMinorSecond", -7, true},
        {"RespellUp", 2, false}, {"RespellDown", -2, false}};
    for (int32_t crowding = 0; crowding <= static_cast<int32_t>(Crowding::beamedListedTwice); ++crowding) {
        for (const int32_t listing : {0, 1, 2}) {
            for (const ListWideCase& row : rows) {
                SCOPED_TRACE(row.name + " crowding " + std::to_string(crowding) + " listing " + std::to_string(listing));
                CrowdedMeasures alone(static_cast<Crowding>(crowding));
                CrowdedMeasures sideBySide(static_cast<Crowding>(crowding));
                const auto listOf = [listing](const CrowdedMeasures& made) {
                    std::vector<std::shared_ptr<LMImage>> list = made.chosen(listing == 1);
                    if (listing == 2) {
                        const std::vector<std::shared_ptr<LMImage>> again = list;
                        list.insert(list.end(), again.begin(), again.end());
                    }
                    return list;
                };
                const auto command
                    = [&row](Editor& editor, ScoreView& score) { runListWideCase(row, editor, score); };
                alone.score.takePendingRedraw();
                sideBySide.score.takePendingRedraw();
                // The marks each makes on this thread are kept: the same
                // rectangles, and the same pending area. Where every measure
                // goes whole they come in one order; elsewhere the list-wide
                // walks meet measures in the order of their addresses, which
                // two fixtures do not share.
                const auto toCrowding = static_cast<Crowding>(crowding);
                const bool whole = listing != 1
                    && (toCrowding == Crowding::untied || toCrowding == Crowding::beamedInMeasures
                        || toCrowding == Crowding::measuresBackwards);
                const auto rects = [](const std::vector<RedrawCapture::Mark>& marks, bool inOrder) {
                    std::vector<Rect> found;
                    for (const RedrawCapture::Mark& mark : marks)
                        found.push_back(mark.rect);
                    if (!inOrder)
                        std::sort(found.begin(), found.end(), [](const Rect& a, const Rect& b) {
                            return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
                        });
                    return found;
                };
                const auto step = [&](const char* name, const std::function<void(CrowdedMeasures&)>& run) {
                    std::vector<RedrawCapture::Mark> aloneMarks;
                    std::vector<RedrawCapture::Mark> sideBySideMarks;
                    {
                        const MeasureThreads one(1, 512);
                        const RedrawCapture kept(aloneMarks);
                        run(alone);
                    }
                    {
                        const MeasureThreads four(4, 1);
                        const RedrawCapture kept(sideBySideMarks);
                        run(sideBySide);
                    }
                    EXPECT_EQ(placedNotes(sideBySide), placedNotes(alone)) << name;
                    EXPECT_EQ(placedBits(sideBySide), placedBits(alone)) << name;
                    EXPECT_EQ(rects(sideBySideMarks, whole), rects(aloneMarks, whole)) << name;
                    RedrawCapture::replay(aloneMarks);
                    RedrawCapture::replay(sideBySideMarks);
                    EXPECT_EQ(sideBySide.score.takePendingRedraw(), alone.score.takePendingRedraw()) << name;
                };
                step("command", [&](CrowdedMeasures& made) { selectAndRun(made, listOf(made), command); });
                step("undo", [](CrowdedMeasures& made) { made.score.undoer().undoLast(); });
                step("redo", [](CrowdedMeasures& made) { made.score.undoer().redoLast(); });
                step("undo again", [](CrowdedMeasures& made) { made.score.undoer().undoLast(); });
            }
        }
    }
}

// Adding and rotating accidentals take the measures gone whole in a large list
// side by side too, each slice keeping its part of the record: the command,
// its undo, redo and undo again leave every note, sign, column and beam and
// the pending repaint area to the bit what one thread walking measure after
// measure leaves, make the same marks, and the records are the same.
TEST(AccidentalsByMeasure, MeasuresSideBySideLeaveWhatOneThreadLeaves)
{
    const std::pair<std::string, std::function<void(Editor&, ScoreView&)>> rows[] {
        {"AddFlat", [](Editor& editor, ScoreView& score) { editor.editAddAccidental(accidentalFlat, score); }},
        {"AddFollowingTheKey",
            [](Editor& editor, ScoreView& score) { editor.editAddAccidental(accidentalFromKeySig, score); }},
        {"RotateUp", [](Editor& editor, ScoreView& score) { editor.rotateAccidental(1, score); }},
        {"RotateDown", [](Editor& editor, ScoreView& score) { editor.rotateAccidental(-1, score); }}};
    const auto rects = [](const std::vector<RedrawCapture::Mark>& marks, bool inOrder) {
        std::vector<Rect> found;
        for (const RedrawCapture::Mark& mark : marks)
            found.push_back(mark.rect);
        if (!inOrder)
            std::sort(found.begin(), found.end(), [](const Rect& a, const Rect& b) {
                return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
            });
        return found;
    };
    for (int32_t crowding = 0; crowding <= static_cast<int32_t>(Crowding::beamedListedTwice); ++crowding) {
        for (const int32_t listing : {0, 1, 2}) {
            for (const auto& [name, command] : rows) {
                SCOPED_TRACE(name + " crowding " + std::to_string(crowding) + " listing " + std::to_string(listing));
                CrowdedMeasures alone(static_cast<Crowding>(crowding));
                CrowdedMeasures sideBySide(static_cast<Crowding>(crowding));
                const auto listOf = [listing](const CrowdedMeasures& made) {
                    std::vector<std::shared_ptr<LMImage>> list = made.chosen(listing == 1);
                    if (listing == 2) {
                        const std::vector<std::shared_ptr<LMImage>> again = list;
                        list.insert(list.end(), again.begin(), again.end());
                    }
                    return list;
                };
                alone.score.takePendingRedraw();
                sideBySide.score.takePendingRedraw();
                // Where a list-wide walk runs, it meets measures in the order of
                // their addresses, which two fixtures do not share: there the
                // marks are compared as sets.
                const auto toCrowding = static_cast<Crowding>(crowding);
                const bool whole = listing != 1
                    && (toCrowding == Crowding::untied || toCrowding == Crowding::beamedInMeasures
                        || toCrowding == Crowding::measuresBackwards);
                const auto step = [&](const char* stepName, const std::function<void(CrowdedMeasures&)>& run) {
                    std::vector<RedrawCapture::Mark> aloneMarks;
                    std::vector<RedrawCapture::Mark> sideBySideMarks;
                    {
                        const MeasureThreads one(1, 512);
                        const RedrawCapture kept(aloneMarks);
                        run(alone);
                    }
                    {
                        const MeasureThreads four(4, 1);
                        const RedrawCapture kept(sideBySideMarks);
                        run(sideBySide);
                    }
                    EXPECT_EQ(placedNotes(sideBySide), placedNotes(alone)) << stepName;
                    EXPECT_EQ(placedBits(sideBySide), placedBits(alone)) << stepName;
                    EXPECT_EQ(rects(sideBySideMarks, whole), rects(aloneMarks, whole)) << stepName;
                    RedrawCapture::replay(aloneMarks);
                    RedrawCapture::replay(sideBySideMarks);
                    EXPECT_EQ(sideBySide.score.takePendingRedraw(), alone.score.takePendingRedraw()) << stepName;
                };
                step("command", [&](CrowdedMeasures& made) { selectAndRun(made, listOf(made), command); });
                // The records list the same notes in the same order and keep the
                // same values; the columns kept list-wide come measure by measure
                // in the order of the measures' addresses.
                const auto recorded = [whole](const CrowdedMeasures& made) {
                    UndoRecord& record = *made.score.undoer().undoObject();
                    std::vector<int32_t> kept;
                    for (const auto& image : record.imageList())
                        kept.push_back(image->imageID());
                    kept.push_back(-1);
                    kept.insert(kept.end(), record.keptValues().begin(), record.keptValues().end());
                    std::vector<std::tuple<int32_t, int32_t, bool>> columns;
                    for (const auto& column : record.keptColumns())
                        columns.emplace_back(column.note->imageID(), column.accPos, column.accOn);
                    if (!whole)
                        std::sort(columns.begin(), columns.end());
                    for (const auto& [id, accPos, accOn] : columns)
                        kept.insert(kept.end(), {id, accPos, accOn ? 1 : 0});
                    return kept;
                };
                EXPECT_EQ(recorded(sideBySide), recorded(alone));
                step("undo", [](CrowdedMeasures& made) { made.score.undoer().undoLast(); });
                step("redo", [](CrowdedMeasures& made) { made.score.undoer().redoLast(); });
                step("undo again", [](CrowdedMeasures& made) { made.score.undoer().undoLast(); });
            }
        }
    }
}

std::vector<RecheckCase> recheckCases()
{
    std::vector<RecheckCase> cases;
    const std::pair<Crowding, std::string> crowdings[] {{Crowding::plain, ""}, {Crowding::chords, "WithChords"},
        {Crowding::keyChanges, "InChangingKeys"}, {Crowding::reversed, "ListedBackwards"},
        {Crowding::untied, "Untied"}, {Crowding::beamedInMeasures, "BeamedInMeasures"},
        {Crowding::beamsAcrossBarlines, "BeamedAcrossBarlines"}, {Crowding::graceNotes, "WithGraceNotes"},
        {Crowding::measuresBackwards, "MeasuresBackwards"}, {Crowding::listedTwice, "ListedTwice"},
        {Crowding::beamedListedTwice, "BeamedListedTwice"}};
    for (const auto& [crowding, crowdingName] : crowdings) {
        for (const bool everyOther : {false, true}) {
            const std::string part = (everyOther ? "EveryOther" : "All") + crowdingName;
            cases.push_back({"TransposeUpMajorThird", crowding, everyOther,
                [](CrowdedMeasures&, const std::vector<std::shared_ptr<LMImage>>& list) {
                    Editor::performTranspose(list, 24);
                },
                [](LMNote& note) { Transposer().transposeByInterval(note, 24); }});
            cases.push_back({"TransposeDownMinorSecond", crowding, everyOther,
                [](CrowdedMeasures&, const std::vector<std::shared_ptr<LMImage>>& list) {
                    Editor::performTranspose(list, -7);
                },
                [](LMNote& note) { Transposer().transposeByInterval(note, -7); }});
            cases.push_back({"TransposeCommandUpMajorThird", crowding, everyOther,
                [](CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list) {
                    selectAndRun(made, list, [](Editor& editor, ScoreView& score) {
                        editor.transposer().setTransInterval(24);
                        editor.transposer().setTransDirection(1);
                        editor.editDoTranspose(score);
                    });
                },
                // A chord's hidden sign keeps the column it stood in, which a
                // transposition's undo and redo (its repeats) do not give back.
                [](LMNote& note) { Transposer().transposeByInterval(note, 24); }, crowding != Crowding::chords});
            cases.push_back({"Enharmonic", crowding, everyOther,
                [](CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list) {
                    selectAndRun(made, list, [](Editor& editor, ScoreView& score) { editor.editEnharmonic(1, score); });
                },
                [](LMNote& note) { Transposer().transposeByInterval(note, 2); }, true});
            cases.push_back({"AddFlat", crowding, everyOther,
                [](CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list) {
                    selectAndRun(made, list,
                        [](Editor& editor, ScoreView& score) { editor.editAddAccidental(accidentalFlat, score); });
                },
                [](LMNote& note) {
                    note.changeAccidentalTo(accidentalFlat, note.keySigInMeasure(), note.measureCheck());
                }, true});
            cases.push_back({"AddFollowingTheKey", crowding, everyOther,
                [](CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list) {
                    selectAndRun(made, list, [](Editor& editor, ScoreView& score) {
                        editor.editAddAccidental(accidentalFromKeySig, score);
                    });
                },
                [](LMNote& note) {
                    note.changeAccidentalTo(accidentalFromKeySig, note.keySigInMeasure(), note.measureCheck());
                }, true});
            cases.push_back({"RotateDown", crowding, everyOther,
                [](CrowdedMeasures& made, const std::vector<std::shared_ptr<LMImage>>& list) {
                    selectAndRun(
                        made, list, [](Editor& editor, ScoreView& score) { editor.rotateAccidental(-1, score); });
                },
                [](LMNote& note) { note.rotateAccidental(-1, note.keySigInMeasure(), note.measureCheck()); }, true});
            for (auto it = cases.end() - 7; it != cases.end(); ++it)
                it->name += part;
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, AccidentalRecheckCommand, testing::ValuesIn(recheckCases()),
    [](const testing::TestParamInfo<RecheckCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessarel
