// The undo of an unbeam gives each group's lone notes their kept stems as the
// group reconnects; a group of lone notes that all take kept stems sets only
// the tie and run sides, not the stems, and is not measured there (the frame's
// second walk measures its notes with the stems given back). Checked
// against the way that reconnected every group first, measuring each, and then
// gave back every kept stem: the same bytes, stems, stem and tie sides, runs,
// bounds and record, a redraw area between the areas drawn and those the
// groups passed through, in every round of undo and redo.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMGraceNote.h"

namespace tessarel {
namespace {
// Named: a unity build joins this file's names with the other tests'.
namespace unbeamundo {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with crowded groups in staff 0's second voice and lone notes in
// staff 1's second voice.
struct CrowdedScore {
    CrowdedScore()
    {
        // Sub-beams: an eighth, two sixteenths, an eighth.
        const std::vector<int32_t> codes {LMNote::eighthCode, RoutineCode::SixteenthNote, RoutineCode::SixteenthNote,
            LMNote::eighthCode};
        const std::vector<float> beats {0.0f, 0.5f, 0.75f, 1.0f};
        for (std::size_t i = 0; i < codes.size(); ++i)
            runs.push_back(s.place(s.note(codes[i], 0, 1, beats[i], 8 - static_cast<int32_t>(i))));
        runsBeam = s.makeBeam(runs);
        // A rest inside a group.
        withRest.push_back(s.place(s.note(LMNote::eighthCode, 0, 1, 2.0f, 3)));
        auto restMade = LMRest::create(LMRest::eighthCode);
        s.prepare(*restMade, 0, 1, 2.5f, 4);
        restMade->recalcDuration();
        rest = restMade;
        s.measure(0, 1).addImage(rest);
        withRest.push_back(s.place(s.note(LMNote::eighthCode, 0, 1, 3.0f, 5)));
        restBeam = beamOf({withRest[0], rest, withRest[1]});
        // Over the bar line, the first note tied to the next, which is lone.
        acrossBar = {s.place(s.note(LMNote::eighthCode, 1, 1, 3.5f, 7)),
            s.place(s.note(LMNote::eighthCode, 2, 1, 0.0f, 7))};
        acrossBeam = s.makeBeam(acrossBar);
        tiedTo = s.place(s.note(LMNote::quarterCode, 2, 1, 1.0f, 7));
        acrossBar[1]->setTiedTo(tiedTo);
        tiedTo->setTiedFrom(acrossBar[1].get());
        acrossBar[1]->setStartsTie(true);
        tiedTo->setEndsTie(true);
        // A grace note beamed with the eighth after it.
        auto made = LMGraceNote::create(RoutineCode::GraceEighthNote);
        made->setClef(10);
        s.prepare(*made, 2, 1, 2.0f, 3);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        grace = {s.place(made), s.place(s.note(LMNote::eighthCode, 2, 1, 2.0f, 5))};
        graceBeam = s.makeBeam(grace);
        // The chord and an eighth after it.
        chordAfter = s.place(s.note(LMNote::eighthCode, 1, 0, 2.0f, 5));
        chordBeam = beamOf({s.chord, chordAfter});
        // Far apart: one member's own side is not the group's.
        wide = {s.place(s.note(LMNote::eighthCode, 3, 1, 0.0f, -8)), s.place(s.note(LMNote::eighthCode, 3, 1, 0.5f, 6))};
        wideBeam = s.makeBeam(wide);
        // Lone notes, more than the record's stems are looked ahead for.
        for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
            for (int32_t i = 0; i < 10; ++i)
                lone.push_back(s.place(s.note(LMNote::quarterCode, m, 4, 0.4f * static_cast<float>(i), i % 7)));
        s.settle();
    }

    std::shared_ptr<LMBeam> beamOf(const ImageList& members)
    {
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(24.0f);
        group->setQVScore(&s.score);
        for (const auto& member : members) {
            const BeamMember view(member.get());
            view.setIsBeamed(true);
            view.setBeam(group);
            group->insertNoteInList(member.get());
        }
        group->setNoteList(group->noteList());
        BeamMember(members.front().get()).setIsFirstNote(true);
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
        return group;
    }

    // Every note and rest of every voice as its measures list them, a chord
    // and its notes.
    std::vector<LMImage*> everything()
    {
        std::vector<LMImage*> all;
        for (const auto& voice : s.store->voiceList())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList()) {
                    all.push_back(image.get());
                    if (auto* chord = dynamic_cast<LMChord*>(image.get()))
                        for (const auto& member : chord->noteList())
                            all.push_back(member.get());
                }
        return all;
    }

    ImageList notesAndRests()
    {
        ImageList all;
        for (LMImage* image : everything())
            if (isAnyNoteOrRest(image->routineCode()) && !isAChord(image->routineCode()))
                all.push_back(image->shared_from_this());
        return all;
    }

    UndoSampleScore s;
    std::vector<std::shared_ptr<LMNote>> runs;
    std::shared_ptr<LMBeam> runsBeam;
    ImageList withRest;
    std::shared_ptr<LMImage> rest;
    std::shared_ptr<LMBeam> restBeam;
    std::vector<std::shared_ptr<LMNote>> acrossBar;
    std::shared_ptr<LMBeam> acrossBeam;
    std::shared_ptr<LMNote> tiedTo;
    std::vector<std::shared_ptr<LMNote>> grace;
    std::shared_ptr<LMBeam> graceBeam;
    std::shared_ptr<LMNote> chordAfter;
    std::shared_ptr<LMBeam> chordBeam;
    std::vector<std::shared_ptr<LMNote>> wide;
    std::shared_ptr<LMBeam> wideBeam;
    std::vector<std::shared_ptr<LMNote>> lone;
    Editor editor;
};

// ---- The way before: every group reconnected and measured, then every stem --------------------

struct Stem {
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool restStem = false;
    int32_t tieDirection = 0;
};

bool isLoneNote(const LMImage& image)
{
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note != nullptr && dynamic_cast<const LMChord*>(note) == nullptr;
}

Stem stemOf(const LMImage& image)
{
    const auto* rest = dynamic_cast<const LMRest*>(&image);
    return {image.x2(), image.y2(), rest != nullptr && rest->stemOn(),
        isLoneNote(image) ? static_cast<const LMNote&>(image).tieDirection() : 0};
}

void setStem(LMImage& image, const Stem& stem)
{
    image.setx2(stem.x2);
    image.sety2(stem.y2);
    if (auto* rest = dynamic_cast<LMRest*>(&image))
        rest->setStemOn(stem.restStem);
    if (isLoneNote(image) && stem.tieDirection != 0)
        static_cast<LMNote&>(image).setTieDirection(stem.tieDirection);
}

void join(Rect& into, const Rect& area)
{
    if (!area.isEmpty())
        into = into.isEmpty() ? area : into.united(area);
}

// The areas an undo marks: those drawn before and after, and those the groups
// passed through as they reconnected.
struct Marks {
    Rect drawn;
    Rect passing;
};

Marks undoTheWayBefore(UndoSampleScore& s)
{
    UndoRecord& record = *s.undoer().undoObject();
    const ImageList& images = record.imageList();
    Marks marks;
    std::set<int32_t> measures;
    std::vector<Stem> before(images.size());
    const auto walk = [&](bool first) {
        ExtendedAreas areas;
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (!images[i])
                continue;
            if (first && isAnyNoteOrRest(images[i]->routineCode()))
                before[i] = stemOf(*images[i]);
            join(marks.drawn, areas.of(*images[i]));
            measures.insert(images[i]->measureNum());
        }
    };
    walk(true);
    for (const auto& copy : record.copyList())
        if (auto* beam = dynamic_cast<LMBeam*>(copy.get()))
            join(marks.passing, beam->reconnectNotesWithArea());
    for (UndoRecord::KeptStem& kept : record.keptStems()) {
        if (kept.image >= images.size() || !images[kept.image] || !isAnyNoteOrRest(images[kept.image]->routineCode()))
            continue;
        setStem(*images[kept.image], {kept.x2, kept.y2, kept.restStem, kept.tieDirection});
        const Stem& had = before[kept.image];
        kept.x2 = had.x2;
        kept.y2 = had.y2;
        kept.restStem = had.restStem;
        kept.tieDirection = had.tieDirection;
    }
    walk(false);
    for (const int32_t measure : measures) {
        MeasureInfo* info = s.score.measureInfo(measure);
        info->recalcMeasureRect();
        join(marks.drawn, info->measureRect());
    }
    return marks;
}

// ---- What is compared ----------------------------------------------------------------------------

struct Outcome {
    std::vector<uint8_t> bytes;
    std::vector<float> fields;
    std::vector<float> kept;
};

Outcome outcomeOf(CrowdedScore& f, const UndoRecord& record)
{
    Outcome outcome {f.s.archive(), {}, {}};
    std::set<const LMBeam*> beams;
    for (LMImage* image : f.everything()) {
        const Rect& bounds = image->imageBounds();
        const auto* note = dynamic_cast<const LMNote*>(image);
        const BeamMember member(image);
        outcome.fields.insert(outcome.fields.end(),
            {image->x2(), image->y2(), static_cast<float>(bounds.x), static_cast<float>(bounds.y),
                static_cast<float>(bounds.width), static_cast<float>(bounds.height),
                static_cast<float>(member.direction()), note != nullptr ? static_cast<float>(note->tieDirection()) : 0.0f,
                member.isUsable() && member.isBeamed() ? 1.0f : 0.0f});
        if (member.isUsable() && member.beam() && beams.insert(member.beam().get()).second)
            for (const auto& run : member.beam()->subBeams())
                outcome.fields.insert(outcome.fields.end(),
                    {static_cast<float>(run->direction()), static_cast<float>(run->numBeams())});
    }
    for (const UndoRecord::KeptStem& kept : const_cast<UndoRecord&>(record).keptStems())
        outcome.kept.insert(outcome.kept.end(), {static_cast<float>(kept.image), kept.x2, kept.y2,
                                                    kept.restStem ? 1.0f : 0.0f, static_cast<float>(kept.tieDirection)});
    return outcome;
}

bool inside(const Rect& inner, const Rect& outer)
{
    return inner.isEmpty()
        || (inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY());
}

struct UnbeamCase {
    const char* name;
    std::function<void(CrowdedScore&)> prepare;
    std::function<ImageList(CrowdedScore&)> select;
};

void nothing(CrowdedScore&) {}

const std::vector<UnbeamCase>& unbeamCases()
{
    static const std::vector<UnbeamCase> cases {
        {"EveryNoteAndRest",
            [](CrowdedScore& f) {
                f.acrossBeam->flipBeam();
                f.chordBeam->flipBeam();
            },
            [](CrowdedScore& f) { return f.notesAndRests(); }},
        {"GroupsApartByManyLoneNotes", nothing,
            [](CrowdedScore& f) {
                ImageList list {f.s.run[2]};
                for (const auto& note : f.lone)
                    list.push_back(note);
                list.push_back(f.runs[1]);
                list.push_back(f.acrossBar[0]);
                return list;
            }},
        {"SubBeamsFlippedByHand",
            [](CrowdedScore& f) {
                f.runsBeam->flipBeam();
                f.s.beam->flipBeam();
            },
            [](CrowdedScore& f) { return ImageList {f.runs[3], f.s.run[0], f.runs[0]}; }},
        {"ARestInAGroup", nothing, [](CrowdedScore& f) { return ImageList {f.rest, f.withRest[1]}; }},
        {"TiedOverTheBarLine",
            [](CrowdedScore& f) {
                // A side the note does not choose for itself, and one none.
                f.acrossBar[1]->setTieDirection(1);
                f.acrossBar[0]->setTieDirection(0);
            },
            [](CrowdedScore& f) { return ImageList {f.acrossBar[1], f.tiedTo, f.grace[0]}; }},
        // Ties of no side: the side the note turns to with its group stays.
        {"TiesOfNoSide",
            [](CrowdedScore& f) {
                f.wide[0]->setTieDirection(0);
                f.wide[1]->setTieDirection(0);
            },
            [](CrowdedScore& f) { return ImageList {f.wide[1]}; }},
        {"AChordInAGroup", nothing,
            [](CrowdedScore& f) { return ImageList {f.chordAfter, f.s.chordNotes[1], f.s.run[3]}; }},
        {"AForcedSide",
            [](CrowdedScore& f) {
                f.s.run[0]->setForceDirection(-1);
                f.runs[0]->setForceDirection(1);
            },
            [](CrowdedScore& f) { return ImageList {f.s.run[1], f.runs[2], f.lone[3]}; }},
        // A group's member that another group also lists: it reconnects
        // twice, and every stem comes back after the groups (the second
        // group's sides may then differ from the old order's; not here).
        {"ANoteInTwoGroups",
            [](CrowdedScore& f) {
                f.grace[1]->setBeam(nullptr);
                f.grace[1]->setIsBeamed(false);
                f.acrossBeam->insertNoteInList(f.grace[1].get());
                f.grace[1]->setBeam(f.graceBeam);
                f.grace[1]->setIsBeamed(true);
                // Stems away from where reconnecting puts them.
                f.graceBeam->flipBeam();
            },
            [](CrowdedScore& f) { return ImageList {f.acrossBar[0], f.grace[0]}; }},
    };
    return cases;
}

void PrintTo(const UnbeamCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnbeamUndo : public testing::TestWithParam<UnbeamCase> {};

void expectSame(const Outcome& joined, const Outcome& apart)
{
    EXPECT_TRUE(test::sameBytes(joined.bytes, apart.bytes));
    EXPECT_EQ(joined.fields, apart.fields);
    EXPECT_EQ(joined.kept, apart.kept);
}

TEST_P(UnbeamUndo, GivesBackWhatReconnectingEveryGroupFirstGaveBack)
{
    const UnbeamCase& row = GetParam();
    constexpr int rounds = 3;
    CrowdedScore joined;
    row.prepare(joined);
    joined.s.settle();
    joined.s.score.setEditList(row.select(joined));
    joined.editor.editUnbeamNotes(joined.s.score);
    ASSERT_EQ(joined.s.undoer().undoObject()->undoType(), UndoKind::beamRemoved);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The way before, on a score taken through the same rounds.
        CrowdedScore apart;
        row.prepare(apart);
        apart.s.settle();
        apart.s.score.setEditList(row.select(apart));
        apart.editor.editUnbeamNotes(apart.s.score);
        for (int done = 0; done < round; ++done) {
            apart.s.undoer().undoLast();
            apart.s.undoer().redoLast();
        }
        UndoRecord& record = *apart.s.undoer().undoObject();
        const Marks marks = undoTheWayBefore(apart.s);

        joined.s.score.takePendingRedraw();
        joined.s.undoer().undoLast();
        const Rect marked = joined.s.score.takePendingRedraw();
        expectSame(outcomeOf(joined, joined.s.undoer().recordAt(0)), outcomeOf(apart, record));
        EXPECT_TRUE(inside(marks.drawn, marked));
        Rect all = marks.drawn;
        join(all, marks.passing);
        EXPECT_TRUE(inside(marked, all));
        joined.s.undoer().redoLast();
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, UnbeamUndo, testing::ValuesIn(unbeamCases()),
    [](const testing::TestParamInfo<UnbeamCase>& info) { return std::string(info.param.name); });

// Reconnecting a group of notes without setting its stems leaves what setting
// them leaves beside the stems: the links, the tie sides and the runs' sides.
// Pitches far apart and close, steep and flat, stems turned by hand, a forced
// side, a grace note, sixteenths.
TEST(UnbeamUndoGroups, KeepingTheStemsLeavesWhatSettingThemLeavesBesideThem)
{
    struct Shape {
        const char* name;
        std::vector<int32_t> steps;
        int32_t code;
        bool flip;
        int32_t force;
    };
    const std::vector<Shape> shapes {
        {"CloseFlat", {4, 4}, LMNote::eighthCode, false, 0},
        {"FarApart", {-8, 6}, LMNote::eighthCode, false, 0},
        {"SteepDown", {-6, 14, 2}, RoutineCode::SixteenthNote, false, 0},
        {"SteepUp", {14, -6}, LMNote::eighthCode, true, 0},
        {"FlippedByHand", {1, 3, 5, 7}, RoutineCode::SixteenthNote, true, 0},
        {"ForcedUp", {12, 13}, LMNote::eighthCode, false, 1},
        {"ForcedDown", {-4, -2}, LMNote::eighthCode, false, -1},
        {"AGraceNote", {3, 9}, RoutineCode::GraceEighthNote, false, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto build = [&shape](UndoSampleScore& s) {
            std::vector<std::shared_ptr<LMNote>> notes;
            for (std::size_t i = 0; i < shape.steps.size(); ++i) {
                std::shared_ptr<LMNote> made;
                if (shape.code == RoutineCode::GraceEighthNote && i == 0) {
                    made = LMGraceNote::create(shape.code);
                    made->setClef(10);
                    s.prepare(*made, 3, 1, 0.0f, shape.steps[i]);
                    made->recalcDuration();
                    made->chooseStemDirection();
                    made->setDefaultStem();
                } else {
                    const int32_t code = shape.code == RoutineCode::GraceEighthNote ? LMNote::eighthCode : shape.code;
                    made = s.note(code, 3, 1, 0.5f * static_cast<float>(i), shape.steps[i]);
                }
                notes.push_back(s.place(made));
            }
            if (shape.force != 0)
                notes.front()->setForceDirection(shape.force);
            const std::shared_ptr<LMBeam> group = s.makeBeam(notes);
            if (shape.flip)
                group->flipBeam();
            // As an unbeam leaves them: unlinked, each with a stem of its own.
            auto copy = std::static_pointer_cast<LMBeam>(group->copyWithZone());
            group->removeBeam();
            for (const auto& note : notes)
                note->recalcStem();
            return std::pair {notes, copy};
        };
        UndoSampleScore one;
        UndoSampleScore two;
        const auto [kept, keptGroup] = build(one);
        const auto [set, setGroup] = build(two);
        ASSERT_TRUE(keptGroup->reconnectNotesKeepingStems());
        ASSERT_TRUE(setGroup->reconnectNotesUnmeasured());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i]->tieDirection(), set[i]->tieDirection());
            EXPECT_EQ(kept[i]->beam(), keptGroup);
            EXPECT_EQ(set[i]->beam(), setGroup);
            EXPECT_EQ(kept[i]->isBeamed(), set[i]->isBeamed());
            EXPECT_EQ(kept[i]->isFirstNote(), set[i]->isFirstNote());
        }
        ASSERT_EQ(keptGroup->subBeams().size(), setGroup->subBeams().size());
        for (std::size_t r = 0; r < keptGroup->subBeams().size(); ++r)
            EXPECT_EQ(keptGroup->subBeams()[r]->direction(), setGroup->subBeams()[r]->direction()) << r;
    }
}

}  // namespace unbeamundo
}  // namespace
}  // namespace tessarel
