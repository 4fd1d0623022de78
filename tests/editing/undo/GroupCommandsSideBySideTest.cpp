// Beaming on the beat, unbeaming, merging, a size change and their undo and
// redo over a large list take their walks side by side (the beams made a batch at a time, the
// areas measured and marked after in list order, the measures' areas): on
// four threads at a slice of one entry they leave every object, the record's
// ids and values, every redraw mark in order and the pending area to the bit
// what one thread leaves. The lists hold lone eighths only (every walk goes
// side by side), every note and rest with a beam, a chord and a dynamic
// (the walks fall back to one thread where an object is not one they take),
// and a note listed twice, in one group and in two. The undo of the unbeam
// reconnects its groups side by side, the beaming's trades its kept links
// side by side (its redo, which gives beams back, in order) and the merge's
// puts its notes back a measure number at a time; a group kept after lone notes, a rest and a tie
// over the bar line show where they do and where they keep the walk.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "document/score/RedrawCapture.h"
#include "editing/commands/Editor.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
// Named: a unity build joins this file's names with the other tests'.
namespace groupsidebyside {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with eighths in pairs of one pitch filling the second voice of
// both staves (for the merge), an eighth rest among them.
struct EighthsScore {
    EighthsScore()
    {
        for (const int32_t voice : {1, 4}) {
            for (int32_t m = 0; m < UndoSampleScore::measures; ++m) {
                for (int32_t i = 0; i < 8; ++i) {
                    const float beat = 0.5f * static_cast<float>(i);
                    if (voice == 4 && m == 2 && i == 5) {
                        auto rest = LMRest::create(LMRest::eighthCode);
                        s.prepare(*rest, m, voice, beat, 4);
                        rest->recalcDuration();
                        s.measure(m, voice).addImage(rest);
                        continue;
                    }
                    auto note = s.place(s.note(LMNote::eighthCode, m, voice, beat, (i / 2 + m) % 6));
                    note->setQVDuration(0.5f);
                    eighths.push_back(note);
                }
            }
        }
        s.settle();
    }

    // Every object of every voice as its measures list them, a chord's notes
    // after it, and each one's beam once.
    std::vector<LMImage*> everything()
    {
        std::vector<LMImage*> all;
        std::set<const LMBeam*> beams;
        for (const auto& voice : s.store->voiceList())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList()) {
                    all.push_back(image.get());
                    if (auto* chord = dynamic_cast<LMChord*>(image.get()))
                        for (const auto& member : chord->noteList())
                            all.push_back(member.get());
                    if (const BeamMember member(image.get());
                        member.isUsable() && member.beam() && beams.insert(member.beam().get()).second)
                        all.push_back(member.beam().get());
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
    ImageList eighths;
    Editor editor;
};

// What one fixture is left with: its archive and every object's fields that
// the archive may round or leave out.
struct Outcome {
    std::vector<uint8_t> bytes;
    std::vector<double> fields;
    std::vector<double> record;
};

Outcome outcomeOf(EighthsScore& f)
{
    Outcome outcome {f.s.archive(), {}, {}};
    for (LMImage* image : f.everything()) {
        const Rect& bounds = image->imageBounds();
        const auto* note = dynamic_cast<const LMNote*>(image);
        const BeamMember member(image);
        outcome.fields.insert(outcome.fields.end(),
            {static_cast<double>(image->imageID()), image->pointSize(), image->x1(), image->y1(), image->x2(), image->y2(), bounds.x,
                bounds.y, bounds.width, bounds.height, static_cast<double>(member.direction()),
                note != nullptr ? static_cast<double>(note->tieDirection()) : 0.0,
                member.isUsable() && member.isBeamed() ? 1.0 : 0.0,
                member.isUsable() && member.beam() ? static_cast<double>(member.beam()->imageID()) : -1.0});
        if (const auto* beam = dynamic_cast<const LMBeam*>(image))
            for (const auto& run : beam->subBeams())
                outcome.fields.insert(
                    outcome.fields.end(), {static_cast<double>(run->direction()), static_cast<double>(run->numBeams())});
    }
    for (const auto& info : f.s.store->measureInfoList()) {
        const Rect& area = info->measureRect();
        outcome.fields.insert(outcome.fields.end(), {area.x, area.y, area.width, area.height});
    }
    if (UndoRecord* record = f.s.undoer().undoObject()) {
        for (const auto& image : record->imageList())
            outcome.record.push_back(image ? static_cast<double>(image->imageID()) : -2.0);
        for (const UndoRecord::KeptStem& kept : record->keptStems())
            outcome.record.insert(outcome.record.end(), {static_cast<double>(kept.image), kept.x2, kept.y2,
                                                            kept.restStem ? 1.0 : 0.0, static_cast<double>(kept.tieDirection)});
        for (const UndoRecord::KeptBeamLinks& kept : record->keptBeamLinks())
            outcome.record.insert(outcome.record.end(),
                {static_cast<double>(kept.image), kept.beam ? static_cast<double>(kept.beam->imageID()) : -1.0});
        for (const UndoRecord::KeptLength& kept : record->keptLengths())
            outcome.record.insert(outcome.record.end(), {static_cast<double>(kept.image), kept.duration});
        for (const float size : record->keptSizes())
            outcome.record.push_back(size);
    }
    return outcome;
}

using test::MeasureThreads;

struct Listing {
    const char* name;
    std::function<ImageList(EighthsScore&)> list;
};

struct Command {
    const char* name;
    // Run on the whole score first, on one thread, in both fixtures.
    std::function<void(EighthsScore&)> before;
    std::function<void(EighthsScore&)> run;
};

TEST(GroupCommandsSideBySide, LeaveWhatOneThreadLeaves)
{
    const Listing listings[] {
        {"LoneEighths", [](EighthsScore& f) { return f.eighths; }},
        {"EveryNoteAndRest", [](EighthsScore& f) { return f.notesAndRests(); }},
        {"AnEighthTwice",
            [](EighthsScore& f) {
                ImageList list = f.eighths;
                list.insert(list.begin() + 11, f.eighths[10]);
                return list;
            }},
        // In the next beat's group too: recorded once, in two groups.
        {"AnEighthTwiceApart",
            [](EighthsScore& f) {
                ImageList list = f.eighths;
                list.insert(list.begin() + 13, f.eighths[10]);
                return list;
            }},
        // Listed again a batch later (a test's batches are of sixteen), while
        // the batch that took it apart may still be running.
        {"AnEighthAgainLater",
            [](EighthsScore& f) {
                ImageList list = f.eighths;
                list.insert(list.begin() + 24, f.eighths[2]);
                list.insert(list.begin() + 41, f.eighths[19]);
                return list;
            }},
        {"EveryOtherEighth",
            [](EighthsScore& f) {
                ImageList list;
                for (std::size_t i = 1; i < f.eighths.size(); i += 2)
                    list.push_back(f.eighths[i]);
                return list;
            }},
        {"EighthsBackwards", [](EighthsScore& f) { return ImageList(f.eighths.rbegin(), f.eighths.rend()); }},
        // A group's second member far from its first.
        {"AGroupSplit",
            [](EighthsScore& f) {
                ImageList list = f.eighths;
                std::swap(list[3], list[20]);
                return list;
            }},
        // The eighths with the rest among them: a merge's undo puts rests
        // back side by side too.
        {"TheSecondVoices",
            [](EighthsScore& f) {
                ImageList list;
                for (const auto& image : f.notesAndRests())
                    if (image->voiceNum() == 1 || image->voiceNum() == 4)
                        list.push_back(image);
                return list;
            }},
        {"ADynamicAmongThem",
            [](EighthsScore& f) {
                ImageList list = f.eighths;
                list.insert(list.begin() + 20, f.s.dynamic);
                return list;
            }},
    };
    const auto beamOnBeatAll = [](EighthsScore& f) {
        f.s.score.setEditList(f.notesAndRests());
        f.editor.editBeamOnBeat(f.s.score);
    };
    const auto beamOnBeatOneVoice = [](EighthsScore& f) {
        ImageList list;
        for (const auto& image : f.eighths)
            if (image->voiceNum() == 4)
                list.push_back(image);
        f.s.score.setEditList(list);
        f.editor.editBeamOnBeat(f.s.score);
    };
    const auto tieOverTheBar = [](EighthsScore& f) {
        auto& from = static_cast<LMNote&>(*f.eighths[7]);
        auto to = std::static_pointer_cast<LMNote>(f.eighths[8]);
        from.setTiedTo(to);
        from.setStartsTie(true);
        to->setTiedFrom(&from);
        to->setEndsTie(true);
    };
    const Command commands[] {
        {"BeamOnBeat", nullptr, [](EighthsScore& f) { f.editor.editBeamOnBeat(f.s.score); }},
        {"BeamOnBeatAgain", beamOnBeatAll, [](EighthsScore& f) { f.editor.editBeamOnBeat(f.s.score); }},
        {"Unbeam", beamOnBeatAll, [](EighthsScore& f) { f.editor.editUnbeamNotes(f.s.score); }},
        // Only the lower staff's second voice in groups: the upper staff's
        // eighths are kept before them, lone, and the groups' stems stand
        // after them in the record.
        {"UnbeamOneVoice", beamOnBeatOneVoice, [](EighthsScore& f) { f.editor.editUnbeamNotes(f.s.score); }},
        {"Merge", nullptr, [](EighthsScore& f) { f.editor.editMergeNotes(f.s.score); }},
        // The last eighth of a measure tied over the bar line: the merge
        // keeps the tie, and its undo gives the next measure's note its
        // link back (a measure number's thread would reach another's).
        {"MergeTiedOverTheBar", tieOverTheBar, [](EighthsScore& f) { f.editor.editMergeNotes(f.s.score); }},
        {"MergeBeamed", beamOnBeatAll, [](EighthsScore& f) { f.editor.editMergeNotes(f.s.score); }},
        // The size's undo and redo trade sizes kept as values in the group frame.
        {"ChangeSize", nullptr, [](EighthsScore& f) { f.editor.changeImageSize(24.0f, f.s.score); }},
        {"ChangeSizeBeamed", beamOnBeatAll, [](EighthsScore& f) { f.editor.changeImageSize(16.0f, f.s.score); }},
    };
    for (const Command& command : commands) {
        for (const Listing& listing : listings) {
            SCOPED_TRACE(std::string(command.name) + " " + listing.name);
            EighthsScore alone;
            EighthsScore sideBySide;
            if (command.before) {
                const MeasureThreads one(1, 512);
                command.before(alone);
                command.before(sideBySide);
            }
            alone.s.score.takePendingRedraw();
            sideBySide.s.score.takePendingRedraw();
            const auto step = [&](const char* name, const std::function<void(EighthsScore&)>& run) {
                test::expectSideBySideAsAlone(alone, sideBySide, 4, name, run, outcomeOf,
                                              [](EighthsScore& f) -> ScoreView& { return f.s.score; });
            };
            step("command", [&listing, &command](EighthsScore& f) {
                f.s.score.setEditList(listing.list(f));
                command.run(f);
            });
            step("undo", [](EighthsScore& f) { f.s.undoer().undoLast(); });
            step("redo", [](EighthsScore& f) { f.s.undoer().redoLast(); });
            step("undo again", [](EighthsScore& f) { f.s.undoer().undoLast(); });
        }
    }
}

}  // namespace groupsidebyside
}  // namespace
}  // namespace tessarel
