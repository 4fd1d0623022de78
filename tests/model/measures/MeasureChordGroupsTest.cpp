/*
 * Forms chords by adding a second note on the beat of an existing one, and checks what becomes of
 * the beam and the two tuplets the first note belonged to. A fixture builds three notes on one
 * staff that share these groups, as ordinary or as grace notes. Links are checked from both sides:
 * the chord must point to the groups, and the groups must list the chord in the old note's
 * position.
 */
#include "model/measures/Measure.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// A beamed note inside two tuplets, between two neighbours that share them.
struct GroupedNotes : NoteOnStaff {
    explicit GroupedNotes(bool grace)
        : m_grace(grace)
    {
        info.setTimeSig(4, 4);
        measure = Measure::create(0, 3, &score, &info);
        // The notes stand at beats 0, 0.5 and 1.0. Each is linked both ways, to its groups and in
        // their lists, before it goes into the measure, so a chord formed later finds complete
        // groups.
        for (int i = 0; i < 3; ++i) {
            auto made = make(static_cast<float>(i) * 0.5f, 4);
            made->setIsBeamed(true);
            made->setIsFirstNote(i == 0);
            made->setBeam(beam);
            made->setTupletImage(tuplet);
            made->setTupletImage2(outer);
            beam->addNote(made.get());
            tuplet->addNote(made.get());
            outer->addNote(made.get());
            add(made);
            notes.push_back(made);
        }
    }

    // Gives notes without any group. The same function makes the three grouped notes, whose links
    // the constructor adds, and the later ones that turn them into chords.
    std::shared_ptr<LMNote> make(float beat, int32_t steps)
    {
        std::shared_ptr<LMNote> made = m_grace ? LMGraceNote::create(168) : note(steps);
        made->setStaffAssoc(&staff);
        made->setPointSize(24.0f);
        made->setSteps(steps);
        made->setBeatPos(beat);
        made->setMeasureNum(3);
        made->setQVDuration(0.5f);
        return made;
    }

    std::shared_ptr<LMImage> add(const std::shared_ptr<LMNote>& made)
    {
        return m_grace ? measure->insertGraceNoteOrChord(made) : measure->addNoteOrChord(made);
    }

    // The measure is given this object's address, so it is declared before the measure and is
    // destroyed after it.
    MeasureInfo info;
    std::shared_ptr<Measure> measure;
    std::shared_ptr<LMBeam> beam = std::make_shared<LMBeam>();
    std::shared_ptr<LMTuplet> tuplet = std::make_shared<LMTuplet>();
    std::shared_ptr<LMTuplet> outer = std::make_shared<LMTuplet>();
    // Keeps the original notes alive after a chord has taken their place. Their addresses stay
    // taken, so comparing a group's ends with a replaced note is meaningful.
    std::vector<std::shared_ptr<LMNote>> notes;

private:
    bool m_grace;
};

// A chord formed on a grouped note must stand in the note's place in its beam
// and tuplets, or the groups would go on drawing and playing a note that is now
// only a chord member.
TEST(MeasureChordGroups, ANewChordTakesTheNotesPlaceInItsBeamAndTuplets)
{
    for (const bool grace : {false, true}) {
        SCOPED_TRACE(grace ? "grace chord" : "chord");
        for (std::size_t which = 0; which < 3; ++which) {
            SCOPED_TRACE(which);
            GroupedNotes on(grace);
            const LMNote* replaced = on.notes[which].get();
            // The new note shares the beat of the chosen one and differs in steps, 8 against 4.
            // What comes back is then the chord and not the note passed in.
            auto chord = std::dynamic_pointer_cast<LMChord>(on.add(on.make(0.5f * static_cast<float>(which), 8)));
            ASSERT_TRUE(chord);
            EXPECT_EQ(chord->routineCode(), grace ? 173 : 73);
            EXPECT_EQ(chord->beam(), on.beam);
            EXPECT_EQ(chord->tupletImage(), on.tuplet);
            EXPECT_EQ(chord->tupletImage2(), on.outer);

            // Position matters as much as membership. Replacing the first or last note must also
            // change the group's start or end, which is why each of the three places is tried.
            std::vector<const LMImage*> expected {on.notes[0].get(), on.notes[1].get(), on.notes[2].get()};
            expected[which] = chord.get();
            for (const NoteGroup* group : {static_cast<const NoteGroup*>(on.beam.get()),
                     static_cast<const NoteGroup*>(on.tuplet.get()), static_cast<const NoteGroup*>(on.outer.get())}) {
                EXPECT_EQ(std::vector<const LMImage*>(group->noteList().begin(), group->noteList().end()), expected);
                EXPECT_EQ(group->startNote(), expected.front());
                EXPECT_EQ(group->endNote(), expected.back());
                EXPECT_NE(group->startNote(), replaced);
            }
        }
    }
}

// A chord made from a note outside any group leaves the groups of other notes alone.
TEST(MeasureChordGroups, AnUngroupedNoteMakesAChordWithoutGroups)
{
    GroupedNotes on(false);
    // Beat 3.0 is clear of the grouped notes at 0 to 1.0, so the chord can form on this note
    // alone.
    auto lone = on.make(3.0f, 4);
    on.add(lone);
    auto chord = std::dynamic_pointer_cast<LMChord>(on.add(on.make(3.0f, 8)));
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->beam(), nullptr);
    EXPECT_EQ(chord->tupletImage(), nullptr);
    EXPECT_EQ(on.beam->noteList().size(), 3u);
    EXPECT_EQ(on.beam->endNote(), on.notes[2].get());
}

}  // namespace
}  // namespace tessarel
