// Saving and reading a score's notes: ties, glissandi and tremolo beams come back
// linked on both sides through the score's relinking pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// One staff of four measures in 4/4; notes are added with fresh ids.
struct SmallScore {
    SmallScore()
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        store->addPageMeasures(4, 4, 4, keys, clefs, 0, 4, 4);
    }

    // The note, or the chord it joined when the beat already holds a note.
    std::shared_ptr<LMNote> add(int32_t measure, float beat, int32_t steps = 0)
    {
        auto note = LMNote::create(LMNote::quarterCode);
        note->setImageID(score.nextID());
        note->setPointSize(24.0f);
        note->setClef(10);
        note->setSteps(steps);
        note->LMImage::setx1(100.0f + beat * 40.0f);
        note->LMImage::sety1(100.0f + 3.0f * static_cast<float>(steps));
        note->setMeasureNum(measure);
        note->setBeatPos(beat);
        added.push_back(note);
        return note;
    }
    std::shared_ptr<LMImage> place(const std::shared_ptr<LMNote>& note)
    {
        return store->measureAt(0, note->measureNum())->addNoteOrChord(note);
    }

    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
    std::vector<std::shared_ptr<LMNote>> added;
};

void tieNotes(LMNote& from, const std::shared_ptr<LMNote>& to)
{
    from.setStartsTie(true);
    from.setTiedTo(to);
    to->setEndsTie(true);
    to->setTiedFrom(&from);
}

void glissNotes(LMNote& from, const std::shared_ptr<LMNote>& to)
{
    from.setStartsGliss(true);
    from.setGlissTo(to);
    to->setEndsGliss(true);
    to->setGlissFrom(&from);
}

void tremoloNotes(LMNote& from, const std::shared_ptr<LMNote>& to)
{
    from.setTremoloBeam(std::make_shared<LMTremoloBeam>());
    from.setStartsTremoloBeam(true);
    from.setTremoloBeamTo(to);
    to->setEndsTremoloBeam(true);
    to->setTremoloBeamFrom(&from);
}

// A score read back from an archive of another score's measure store, linked and
// relinked as a loaded score is.
struct LoadedScore {
    explicit LoadedScore(const ArchivablePtr& read)
    {
        store = std::dynamic_pointer_cast<MeasureMaster>(read);
        if (!store)
            return;
        score.setMeasureMaster(store);
        store->linkObjects(&score);
        score.linkNotesToBeams();
    }
    LMNote* note(int32_t id) const { return score.findNoteImageWithID(id); }

    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store;
};

// Watches the system log for the length of a test.
struct LogWatch {
    LogWatch()
    {
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogWatch() { setSystemLogSink(previous); }
    SystemLogSink previous;
    std::vector<std::string> lines;
};

TEST(LMNoteRelink, ARoundTripKeepsTiesGlissandiAndTremoloBeamsLinkedOnBothSides)
{
    SmallScore written;
    auto first = written.add(0, 0.0f);
    auto second = written.add(0, 1.0f);
    auto third = written.add(1, 0.0f);
    auto glissTarget = written.add(1, 2.0f, 4);
    auto tremoloStart = written.add(2, 0.0f);
    auto top = written.add(2, 2.0f, 4);
    auto bottom = written.add(2, 2.0f, 0);
    auto afterChord = written.add(3, 0.0f, 4);
    for (const auto& note : {first, second, third, glissTarget, tremoloStart, top})
        written.place(note);
    auto chord = std::dynamic_pointer_cast<LMChord>(written.place(bottom));
    written.place(afterChord);
    ASSERT_TRUE(chord);
    tieNotes(*first, second);
    tieNotes(*second, third);
    glissNotes(*third, glissTarget);
    tremoloNotes(*tremoloStart, chord);
    tieNotes(*top, afterChord);
    // Only the starting note names its partner; a chord is named by its main note.
    typedArchive(written.store, saving);
    EXPECT_EQ(tremoloStart->tremoloBeamToID(), chord->mainNote()->imageID());
    EXPECT_NE(chord->mainNote()->imageID(), chord->imageID());
    EXPECT_EQ(second->tiedToID(), third->imageID());
    EXPECT_EQ(third->tiedToID(), -1);

    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        LoadedScore loaded(keyed ? readKeyedArchive(keyedArchive(written.store))
                                 : readTypedArchive(typedArchive(written.store, saving), readingScore(353)));
        ASSERT_TRUE(loaded.store);
        LMNote* a = loaded.note(first->imageID());
        LMNote* b = loaded.note(second->imageID());
        LMNote* c = loaded.note(third->imageID());
        LMNote* d = loaded.note(glissTarget->imageID());
        ASSERT_TRUE(a && b && c && d);
        EXPECT_EQ(a->tiedTo().get(), b);
        EXPECT_EQ(b->tiedFrom(), a);
        EXPECT_EQ(b->tiedTo().get(), c);
        EXPECT_EQ(c->tiedFrom(), b);
        EXPECT_TRUE(c->endsTie());
        EXPECT_EQ(c->glissTo().get(), d);
        EXPECT_EQ(d->glissFrom(), c);
        EXPECT_TRUE(c->startsGliss() && d->endsGliss());

        // The tremolo beam runs to the chord, named in the file by its main note.
        LMNote* start = loaded.note(tremoloStart->imageID());
        LMNote* readChord = loaded.note(chord->imageID());
        ASSERT_TRUE(start && readChord);
        EXPECT_EQ(start->tremoloBeamTo().get(), readChord);
        EXPECT_EQ(readChord->tremoloBeamFrom(), start);
        EXPECT_TRUE(readChord->endsTremoloBeam());
        ASSERT_TRUE(start->tremoloBeam());
        EXPECT_EQ(start->tremoloBeam()->startNote(), start);
        EXPECT_EQ(start->tremoloBeam()->endNote(), readChord);

        // A chord's member ties out of the chord.
        LMNote* member = loaded.note(top->imageID());
        LMNote* next = loaded.note(afterChord->imageID());
        ASSERT_TRUE(member && next);
        EXPECT_EQ(member->chord(), readChord);
        EXPECT_EQ(member->tiedTo().get(), next);
        EXPECT_EQ(next->tiedFrom(), member);
    }
}

TEST(LMNoteRelink, DamagedLinksAreLeftOutAndReported)
{
    SmallScore written;
    auto lost = written.add(0, 0.0f);
    auto toChord = written.add(0, 1.0f);
    auto self = written.add(0, 2.0f);
    auto top = written.add(1, 0.0f, 4);
    auto bottom = written.add(1, 0.0f, 0);
    auto beyond = written.add(1, 2.0f);
    for (const auto& note : {lost, toChord, self, top})
        written.place(note);
    auto chord = std::dynamic_pointer_cast<LMChord>(written.place(bottom));
    written.place(beyond);
    ASSERT_TRUE(chord);
    // A partner that was never saved, a chord where a note belongs, the note itself.
    auto absent = LMNote::create(LMNote::quarterCode);
    absent->setImageID(999);
    tieNotes(*lost, absent);
    glissNotes(*toChord, chord);
    tieNotes(*self, self);
    // A duration bar ending far beyond the score.
    beyond->setDrawsDuration(true);
    beyond->setMeasureNum2(5000);

    const auto bytes = typedArchive(written.store, saving);
    LogWatch log;
    LoadedScore loaded(readTypedArchive(bytes, readingScore(353)));
    ASSERT_TRUE(loaded.store);
    LMNote* readLost = loaded.note(lost->imageID());
    LMNote* readToChord = loaded.note(toChord->imageID());
    LMNote* readSelf = loaded.note(self->imageID());
    ASSERT_TRUE(readLost && readToChord && readSelf);
    EXPECT_EQ(readLost->tiedTo(), nullptr);
    EXPECT_EQ(readToChord->glissTo(), nullptr);
    EXPECT_EQ(loaded.note(chord->imageID())->glissFrom(), nullptr);
    EXPECT_EQ(readSelf->tiedTo(), nullptr);
    EXPECT_EQ(readSelf->tiedFrom(), nullptr);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("names id 999, which is no note"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("which is a chord"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("which is the note itself"), std::string::npos) << log.lines[2];
    // Loading went on: the rest of the score is there, the bar ends in the last measure.
    EXPECT_EQ(loaded.note(beyond->imageID())->measureNum2(), 3);
}

}  // namespace
}  // namespace tessarel
