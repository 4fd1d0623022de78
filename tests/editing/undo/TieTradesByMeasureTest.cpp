// The undo and redo of a tie take a record of tie links a measure at a time
// where a measure's whole list is in it, and the rest of the record list-wide;
// the tie command reads its selection in place and gathers the notes' keys in
// the walk that marks their old areas.
// Each row ties a selection on two identical scores, one the joined way and one
// walking the whole list once a step, and undoes and redoes it twice: the same
// bytes, every object's bounds, every measure's area, every note's shown sign
// and its column, and the same redraw area to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "model/core/Utilities.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/Pitch.h"

namespace tessarel {
namespace {

using test::MeasureThreads;
using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with staff 0's second voice crowded with repeated pitches: ties
// within measures and over every bar line, a beamed pair inside measure 0, a
// grace note, sharps that a tie hides, a beam over the bar line between
// measures 2 and 3, and a tie already made in measure 3.
struct TieScore {
    TieScore()
    {
        const auto add = [this](int32_t code, int32_t m, float beat, int32_t steps) {
            auto made = s.place(s.note(code, m, 1, beat, steps));
            voiceOne.push_back(made);
            return made;
        };
        pair = {add(LMNote::eighthCode, 0, 0.0f, 3), add(LMNote::eighthCode, 0, 0.5f, 3)};
        s.makeBeam(pair);
        add(LMNote::quarterCode, 0, 1.0f, 3);
        add(LMNote::quarterCode, 0, 2.0f, 5)->setAccidental(accidentalSharp);
        add(LMNote::quarterCode, 0, 3.0f, 5)->setAccidental(accidentalSharp);
        add(LMNote::quarterCode, 1, 0.0f, 5)->setAccidental(accidentalSharp);
        auto made = LMGraceNote::create(RoutineCode::GraceEighthNote);
        made->setClef(10);
        s.prepare(*made, 1, 1, 1.0f, 4);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        voiceOne.push_back(s.place(made));
        add(LMNote::quarterCode, 1, 1.0f, 4);
        add(LMNote::halfCode, 1, 2.0f, 4);
        add(LMNote::quarterCode, 2, 0.0f, 7);
        add(LMNote::quarterCode, 2, 1.0f, 6)->setAccidental(accidentalFlat);
        add(LMNote::halfCode, 2, 2.0f, 6);
        acrossBar = {add(LMNote::eighthCode, 2, 3.5f, 7), add(LMNote::eighthCode, 3, 0.0f, 7)};
        s.makeBeam(acrossBar);
        add(LMNote::quarterCode, 3, 1.0f, 7);
        pretied = {add(LMNote::quarterCode, 3, 2.0f, 2), add(LMNote::quarterCode, 3, 3.0f, 2)};
        // A sharp tied into a natural, whose sign shows once the tie is gone,
        // and a sharp of the tie's pitch after them.
        pretied[0]->setAccidental(accidentalSharp);
        tie(*pretied[0], *pretied[1]);
        sharpAfter = add(LMNote::eighthCode, 3, 3.5f, 2);
        sharpAfter->setAccidental(accidentalSharp);
        for (const auto& note : voiceOne) {
            note->calcKeyNote(0);
            note->calcAcc();
        }
        s.settle();
    }

    static void tie(LMNote& from, LMNote& to)
    {
        from.setTiedTo(std::static_pointer_cast<LMNote>(to.shared_from_this()));
        from.setStartsTie(true);
        to.setTiedFrom(&from);
        to.setEndsTie(true);
    }

    // Voices' measures' lists in order, measures first to last, a chord as
    // its measure lists it or by its notes.
    ImageList listed(std::initializer_list<int32_t> voices, bool chordByNotes) const
    {
        ImageList all;
        for (const int32_t voice : voices)
            for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
                for (const auto& image : const_cast<UndoSampleScore&>(s).measure(m, voice).noteList()) {
                    auto* chord = dynamic_cast<LMChord*>(image.get());
                    if (chord != nullptr && chordByNotes) {
                        for (const auto& member : chord->noteList())
                            all.push_back(member);
                    } else {
                        all.push_back(image);
                    }
                }
        return all;
    }

    UndoSampleScore s;
    std::vector<std::shared_ptr<LMNote>> voiceOne;
    std::vector<std::shared_ptr<LMNote>> pair;
    std::vector<std::shared_ptr<LMNote>> acrossBar;
    std::vector<std::shared_ptr<LMNote>> pretied;
    std::shared_ptr<LMNote> sharpAfter;
    Editor editor;
};

struct TieRow {
    const char* name;
    std::function<ImageList(TieScore&)> select;
    // Measure 3 in a key of sharps: ties over the bar line into a key change.
    bool keyChange = false;
};

// Measure 3 in a key of seven sharps, settled.
void changeKeyInMeasure3(TieScore& t)
{
    t.s.score.measureInfo(3)->setKeySigTypeList(std::make_shared<MeasureInfo::KeySigTypeList>(
        MeasureInfo::KeySigTypeList {std::make_shared<KeySigType>(7), std::make_shared<KeySigType>(7)}));
    for (const auto& note : t.voiceOne)
        note->calcAcc();
    t.s.settle();
}

// Everything a measure's decision or a trade leaves, beyond the archive: the
// shown signs, their columns and every object's cached bounds, and the
// measures' areas.
std::string tieState(TieScore& t)
{
    std::string text;
    const auto rect = [&text](const Rect& r) {
        text += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + ","
            + std::to_string(r.height) + ";";
    };
    for (const auto& voice : t.s.store->voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                rect(image->imageBounds());
                if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList())
                        text.append(std::to_string(member->accOn()))
                            .append(std::to_string(member->accPos()))
                            .append(" ");
                } else if (auto* note = dynamic_cast<LMNote*>(image.get())) {
                    text.append(std::to_string(note->accOn()))
                        .append(std::to_string(note->accPos()))
                        .append(std::to_string(note->accidental()))
                        .append(" ");
                }
            }
    for (const auto& info : t.s.store->measureInfoList())
        rect(info->measureRect());
    return text;
}

// The redraw area to the last bit.
std::string exactly(const Rect& r)
{
    char text[128];
    std::snprintf(text, sizeof text, "%a %a %a %a", r.x, r.y, r.width, r.height);
    return text;
}

class TieTradesByMeasure : public testing::TestWithParam<TieRow> {};

// `sideBySide`: the measure-at-a-time side's undo and redo on four threads at
// a slice of one note, as a large record takes them.
void compareWithTheListWideWalks(const TieRow& row, bool sideBySide)
{
    TieScore byMeasure;
    TieScore listWide;
    listWide.s.undoer().setTiesTradedByMeasure(false);
    for (TieScore* t : {&byMeasure, &listWide}) {
        if (row.keyChange)
            changeKeyInMeasure3(*t);
        t->s.score.setEditList(row.select(*t));
        t->editor.editTieNotes(t->s.score);
        ASSERT_EQ(t->s.undoer().recordAt(0).undoType(), UndoKind::notesTied);
        t->s.settle();
        t->s.score.takePendingRedraw();
    }
    const std::vector<uint8_t> tied = byMeasure.s.archive();
    ASSERT_TRUE(test::sameBytes(listWide.s.archive(), tied));
    for (int round = 0; round < 2; ++round) {
        for (const bool undo : {true, false}) {
            const std::string step = (undo ? "undo " : "redo ") + std::to_string(round);
            for (TieScore* t : {&byMeasure, &listWide}) {
                const MeasureThreads threads(sideBySide && t == &byMeasure ? 4 : MeasureWorkers::threadCount(),
                    sideBySide && t == &byMeasure ? 1 : MeasureWorkers::smallestSlice());
                if (undo)
                    t->s.undoer().undoLast();
                else
                    t->s.undoer().redoLast();
            }
            EXPECT_EQ(exactly(byMeasure.s.score.takePendingRedraw()), exactly(listWide.s.score.takePendingRedraw()))
                << step;
            EXPECT_TRUE(test::sameBytes(byMeasure.s.archive(), listWide.s.archive())) << step;
            EXPECT_EQ(tieState(byMeasure), tieState(listWide)) << step;
        }
    }
    byMeasure.s.settle();
    EXPECT_TRUE(test::sameBytes(byMeasure.s.archive(), tied));
}

TEST_P(TieTradesByMeasure, UndoAndRedoLeaveWhatTheListWideWalksLeave)
{
    compareWithTheListWideWalks(GetParam(), false);
}

TEST_P(TieTradesByMeasure, UndoAndRedoMeasuringSideBySideLeaveWhatTheListWideWalksLeave)
{
    compareWithTheListWideWalks(GetParam(), true);
}

// A record's objects and kept ties by where the objects stand, comparable
// between two scores.
std::string recordText(UndoRecord& record)
{
    const auto at = [](const LMImage* image) {
        return image == nullptr ? std::string("-")
                                : std::to_string(image->voiceNum()) + "/" + std::to_string(image->measureNum()) + "/"
                + std::to_string(image->beatPos()) + "/" + std::to_string(image->steps()) + "/"
                + std::to_string(image->routineCode());
    };
    std::string text;
    for (const auto& image : record.imageList())
        text += at(image.get()) + " ";
    text += "| ";
    for (const UndoRecord::KeptTie& kept : record.keptTies())
        text += std::to_string(kept.image) + ":" + at(kept.tiedTo.get()) + ">" + at(kept.tiedFrom) + "<"
            + std::to_string(kept.startsTie) + std::to_string(kept.endsTie) + std::to_string(kept.dottedTie) + " ";
    return text;
}

// The tie command as it ran before its walks were joined: a copy of the
// selection, the old areas, the record, the keys and the ties, every measure
// decided, then the areas and the partners the record added.
void tieWalkedApart(TieScore& t)
{
    ScoreView& score = t.s.score;
    const ImageList list = score.editList();
    Editor::setEraseRectInScore(list, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::notesTied);
    undoer.emptyCopyList();
    undoer.saveTies(list);
    t.editor.setTieType(score.preferences().tieType() != 0);
    t.editor.doTies(list, &undoer);
    Editor::setRedrawMeasuresInScore(list, score);
    ImageList extra;
    for (const auto& image : undoer.undoObject()->imageList())
        if (std::find(list.begin(), list.end(), image) == list.end()
            && std::find(extra.begin(), extra.end(), image) == extra.end())
            extra.push_back(image);
    for (const auto& image : extra)
        score.setNeedsDisplayInRect(image->getExtendedEraseRect());
}

// The command against the walks apart: the same bytes, record, bounds, signs,
// measure areas and redraw area, after the command and after undo and redo.
TEST_P(TieTradesByMeasure, TheCommandLeavesWhatItsWalksApartLeave)
{
    const TieRow& row = GetParam();
    TieScore joined;
    TieScore apart;
    for (TieScore* t : {&joined, &apart}) {
        if (row.keyChange)
            changeKeyInMeasure3(*t);
        t->s.score.takePendingRedraw();
        t->s.score.setEditList(row.select(*t));
    }
    joined.editor.editTieNotes(joined.s.score);
    tieWalkedApart(apart);
    const auto same = [&joined, &apart](const std::string& step) {
        EXPECT_EQ(exactly(joined.s.score.takePendingRedraw()), exactly(apart.s.score.takePendingRedraw())) << step;
        EXPECT_TRUE(test::sameBytes(joined.s.archive(), apart.s.archive())) << step;
        EXPECT_EQ(tieState(joined), tieState(apart)) << step;
    };
    same("command");
    ASSERT_NE(joined.s.undoer().undoObject(), nullptr);
    ASSERT_NE(apart.s.undoer().undoObject(), nullptr);
    EXPECT_EQ(recordText(*joined.s.undoer().undoObject()), recordText(*apart.s.undoer().undoObject()));
    for (int round = 0; round < 2; ++round) {
        for (TieScore* t : {&joined, &apart})
            t->s.undoer().undoLast();
        same("undo " + std::to_string(round));
        for (TieScore* t : {&joined, &apart})
            t->s.undoer().redoLast();
        same("redo " + std::to_string(round));
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, TieTradesByMeasure,
    testing::Values(
        // Every measure a run but those the beam over the bar line joins.
        TieRow {"SecondVoice", [](TieScore& t) { return t.listed({1}, false); }},
        TieRow {"SecondVoiceIntoAKeyChange", [](TieScore& t) { return t.listed({1}, false); }, true},
        // The first voice's beamed run, chord, rest and dynamic ahead of it.
        TieRow {"BothVoicesChordListed", [](TieScore& t) { return t.listed({0, 1}, false); }},
        TieRow {"BothVoicesChordByNotes", [](TieScore& t) { return t.listed({0, 1}, true); }},
        // One measure alone: its redraw is its own notes' areas.
        TieRow {"MeasureZeroAlone", [](TieScore& t) { return t.s.measure(0, 1).noteList(); }},
        TieRow {"MeasureOneAlone", [](TieScore& t) { return t.s.measure(1, 1).noteList(); }},
        // Each measure whole, last measure first: ties reach back.
        TieRow {"MeasuresLastFirst",
            [](TieScore& t) {
                ImageList all;
                for (int32_t m = UndoSampleScore::measures - 1; m >= 0; --m)
                    for (const auto& image : t.s.measure(m, 1).noteList())
                        all.push_back(image);
                return all;
            }},
        // A note listed twice: it ties a second time and takes its first tie away.
        TieRow {"ANoteListedTwice",
            [](TieScore& t) {
                ImageList all = t.listed({1}, false);
                all.insert(all.begin() + 4, t.voiceOne[2]);
                return all;
            }},
        // A measure without its last note: the pretied pair's first alone
        // leaves its old partner, recorded after the list.
        TieRow {"OldPartnerLeftOut",
            [](TieScore& t) {
                ImageList all = t.listed({1}, false);
                all.pop_back();
                all.push_back(t.s.run[0]);
                return all;
            }},
        // The old tie's start ties on past its partner, which is listed after
        // and shows its sign again once its measure decides.
        TieRow {"OldTieStartTiesOn",
            [](TieScore& t) { return ImageList {t.pretied[0], t.sharpAfter, t.pretied[1]}; }},
        // The old tie's partner chosen first: the pair ties anew within measure 3.
        TieRow {"PretiedPartnerFirst",
            [](TieScore& t) {
                ImageList all {t.pretied[1]};
                for (const auto& image : t.s.measure(3, 1).noteList())
                    all.push_back(image);
                return all;
            }}),
    [](const testing::TestParamInfo<TieRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
