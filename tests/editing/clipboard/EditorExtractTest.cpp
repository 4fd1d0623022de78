#include "editing/clipboard/EditorExtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMMoveableClef.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "tests/editing/clipboard/ExtractScore.h"

namespace tessarel {
namespace {
namespace editor_extract_test {

using test::ExtractPart;
using test::ExtractSource;

std::vector<std::shared_ptr<LMImage>> notesOf(const ExtractPart& part, int32_t voice)
{
    std::vector<std::shared_ptr<LMImage>> found;
    for (const auto& image : part.objects(voice))
        if (isAnyNote(image->routineCode()))
            found.push_back(image);
    return found;
}

std::shared_ptr<LMText> textOn(ExtractSource& source, int32_t measure, float beat, int32_t gStaff, int32_t steps)
{
    auto text = std::make_shared<LMText>();
    text->setRoutineCode(LMText::measureTextCode);
    text->setQVScore(&source.score);
    text->setImageID(source.score.nextID());
    text->setStaffAssoc(source.score.findSystemFromMeasure(measure)->findStaffObjWithGNum(gStaff));
    text->setPointSize(24.0f);
    text->setMeasureNum(measure);
    text->setBeatPos(beat);
    text->setVoiceNum(gStaff * Score::voicesPerStaff);
    text->setSteps(steps);
    text->setY1FromSteps(steps);
    source.score.measureMaster().measureAt(text->voiceNum(), measure)->addImage(text);
    return text;
}

}  // namespace editor_extract_test
}  // namespace

using namespace editor_extract_test;

// Staves 2 and 3 become the part's staves 0 and 1, each object at the measure
// and beat it had, its groups whole: a beam, a chord, a tie across a barline
// and a triplet.
TEST(EditorExtract, TwoStavesLandOnThePartsStavesWithTheirGroups)
{
    Controller controller;
    ExtractSource source(controller);
    auto e1 = source.enter(0, 0.0f, 2, 0.5f, 72);
    auto e2 = source.enter(0, 0.5f, 2, 0.5f, 74);
    std::vector<LMImage*> run {e1.get(), e2.get()};
    ASSERT_TRUE(Chooser::makeBeam(run));
    source.enter(1, 0.0f, 2, 1.0f, 72);
    source.enter(1, 0.0f, 2, 1.0f, 76);
    auto t1 = source.enter(1, 3.0f, 2, 1.0f, 77);
    auto t2 = source.enter(2, 0.0f, 2, 1.0f, 77);
    t1->setTiedTo(t2);
    t1->setStartsTie(true);
    t2->setTiedFrom(t1.get());
    t2->setEndsTie(true);
    std::vector<LMImage*> triplet;
    for (int i = 0; i < 3; ++i)
        triplet.push_back(source.enter(5, static_cast<float>(i) / 3.0f, 3, 1.0f / 3.0f, 60 + 2 * i, 0, 3, 2).get());
    ASSERT_TRUE(Chooser::makeTuplet(triplet));
    source.enter(0, 0.0f, 0, 4.0f, 79);  // staves not extracted
    source.enter(3, 1.0f, 1, 1.0f, 79);

    ExtractPart part(controller);
    part.layOut({&source.score}, 2, 2);
    EXPECT_GT(part.extract.extractPartFromToAt(source.score, part.score, part.table, 2, 2), 0u);

    const auto upper = notesOf(part, 0);
    ASSERT_EQ(upper.size(), 5u);
    const std::vector<std::pair<int32_t, float>> places {{0, 0.0f}, {0, 0.5f}, {1, 0.0f}, {1, 3.0f}, {2, 0.0f}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(upper[i]->measureNum(), places[i].first);
        EXPECT_FLOAT_EQ(upper[i]->beatPos(), places[i].second);
        EXPECT_EQ(upper[i]->staffAssoc()->gStaffNum(), 0);
        EXPECT_EQ(upper[i]->score(), &part.score);
    }
    auto* first = dynamic_cast<LMNote*>(upper[0].get());
    auto* second = dynamic_cast<LMNote*>(upper[1].get());
    ASSERT_TRUE(first->beam());
    EXPECT_EQ(first->beam(), second->beam());
    EXPECT_NE(first->beam(), e1->beam());
    auto* chord = dynamic_cast<LMChord*>(upper[2].get());
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->noteList().size(), 2u);
    auto* tieStart = dynamic_cast<LMNote*>(upper[3].get());
    EXPECT_EQ(tieStart->tiedTo(), upper[4]);
    EXPECT_NE(tieStart->tiedTo(), t2);

    const auto lower = notesOf(part, Score::voicesPerStaff);
    ASSERT_EQ(lower.size(), 3u);
    const auto tuplet = dynamic_cast<LMNote*>(lower[0].get())->tupletImage();
    ASSERT_TRUE(tuplet);
    EXPECT_EQ(tuplet->noteList().size(), 3u);
    EXPECT_NE(tuplet, dynamic_cast<LMNote*>(triplet[0])->tupletImage());
    for (const auto& note : lower) {
        EXPECT_EQ(note->measureNum(), 5);
        EXPECT_EQ(note->staffAssoc()->gStaffNum(), 1);
    }
    // The part has two staves: nothing of the sources' other staves came.
    EXPECT_EQ(part.score.measureMaster().voiceCount(), 2 * Score::voicesPerStaff);
}

// A global text of a staff left out goes to the staff of the part's first
// note; a text far above its staff comes down to 16 steps; time signatures
// stay behind (the part builds its own), movable clefs travel.
TEST(EditorExtract, GlobalTextsTextStepsSignaturesAndClefs)
{
    Controller controller;
    ExtractSource source(controller);
    source.enter(1, 0.0f, 3, 1.0f, 60);
    source.enter(0, 2.0f, 2, 1.0f, 72);
    auto global = textOn(source, 2, 0.0f, 0, 4);
    global->toggleGlobal();
    textOn(source, 3, 0.0f, 1, 4);  // not global: stays behind
    textOn(source, 4, 1.0f, 2, 20);
    ASSERT_TRUE(LMMoveableClef::addClef(source.score, 111, 6, 2, 24.0f, 2.0f));

    ExtractPart part(controller);
    part.layOut({&source.score}, 2, 2);
    std::size_t timeSigsBefore = 0;
    for (int32_t voice = 0; voice < part.score.measureMaster().voiceCount(); ++voice)
        for (int32_t m = 0; m < part.score.measureMaster().measureCount(); ++m)
            for (const auto& image : part.score.measureMaster().measureAt(voice, m)->noteList())
                timeSigsBefore += image->routineCode() == RoutineCode::TimeSig ? 1 : 0;
    part.extract.extractPartFromToAt(source.score, part.score, part.table, 2, 2);

    std::vector<std::shared_ptr<LMText>> texts;
    std::size_t timeSigsAfter = 0;
    std::size_t clefs = 0;
    for (int32_t voice = 0; voice < part.score.measureMaster().voiceCount(); ++voice)
        for (int32_t m = 0; m < part.score.measureMaster().measureCount(); ++m)
            for (const auto& image : part.score.measureMaster().measureAt(voice, m)->noteList()) {
                if (auto text = std::dynamic_pointer_cast<LMText>(image))
                    texts.push_back(text);
                timeSigsAfter += image->routineCode() == RoutineCode::TimeSig ? 1 : 0;
                clefs += isAMoveableClef(image->routineCode()) ? 1 : 0;
            }
    EXPECT_EQ(timeSigsAfter, timeSigsBefore);
    EXPECT_EQ(clefs, 1u);
    ASSERT_EQ(texts.size(), 2u);
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a->measureNum() < b->measureNum(); });
    // The part's first note is the one on source staff 2 (measure 0): its staff 0.
    EXPECT_EQ(texts[0]->measureNum(), 2);
    EXPECT_EQ(texts[0]->staffAssoc()->gStaffNum(), 0);
    EXPECT_EQ(texts[0]->score(), &part.score);
    EXPECT_EQ(texts[1]->steps(), EditorExtract::highestTextSteps);
    EXPECT_EQ(global->staffAssoc()->gStaffNum(), 0);
    EXPECT_EQ(global->score(), &source.score);
}

// A first staff past the score's leaves the table empty and the part without music.
// Every voice of an extracted staff comes with it, each into the same voice of
// the part's staff; the last voice of the staff above and the first of the
// staff below stay behind.
TEST(EditorExtract, EveryVoiceOfTheStaffAndNoNeighbourComes)
{
    const struct {
        int32_t staff;
        int32_t voice;
        int32_t measure;
        int32_t partVoice;  // -1: not extracted
    } rows[] = {
        {1, 0, 0, 0},
        {1, 1, 1, 1},
        {1, 2, 2, 2},
        {0, Score::voicesPerStaff - 1, 3, -1},
        {2, 0, 4, -1},
    };
    Controller controller;
    ExtractSource source(controller);
    for (const auto& row : rows)
        source.enter(row.measure, 0.0f, row.staff, 1.0f, 72, row.voice);
    ExtractPart part(controller);
    part.layOut({&source.score}, 1, 1);
    EXPECT_GT(part.extract.extractPartFromToAt(source.score, part.score, part.table, 1, 1), 0u);
    for (const auto& row : rows) {
        SCOPED_TRACE("staff " + std::to_string(row.staff) + ", voice " + std::to_string(row.voice));
        for (int32_t voice = 0; voice < Score::voicesPerStaff; ++voice) {
            int32_t found = 0;
            for (const auto& note : notesOf(part, voice))
                found += note->measureNum() == row.measure ? 1 : 0;
            EXPECT_EQ(found, voice == row.partVoice ? 1 : 0) << "part voice " << voice;
        }
    }
}

TEST(EditorExtract, AStaffBeyondTheScoreExtractsNothing)
{
    Controller controller;
    ExtractSource source(controller);
    source.enter(0, 0.0f, 3, 1.0f, 60);
    ExtractPart part(controller);
    part.layOut({&source.score}, 7, 2);
    for (int32_t i = 0; i < GNumArray::size; ++i)
        EXPECT_EQ(part.table.at(i), -1);
    EXPECT_EQ(part.extract.extractPartFromToAt(source.score, part.score, part.table, 7, 2), 0u);
    EXPECT_TRUE(notesOf(part, 0).empty());
}

// Three scores of 10, 12 and 8 measures make a 30-measure part whose second
// score starts at measure 10 and third at 22. The sources come out byte for
// byte as they went in, their undo lists as long, and the user's music keeps
// its own measures and score.
TEST(EditorExtract, SeveralScoresAppendWithoutTouchingTheSources)
{
    Controller controller;
    ExtractSource a(controller, 2, 5);
    ExtractSource b(controller, 3, 4);
    ExtractSource c(controller, 2, 4);
    ASSERT_EQ(a.score.measureMaster().measureCount(), 10);
    ASSERT_EQ(b.score.measureMaster().measureCount(), 12);
    ASSERT_EQ(c.score.measureMaster().measureCount(), 8);
    std::vector<std::shared_ptr<LMNote>> firsts;
    for (ExtractSource* source : {&a, &b, &c}) {
        auto e1 = source->enter(0, 1.0f, 1, 0.5f, 72);
        auto e2 = source->enter(0, 1.5f, 1, 0.5f, 74);
        std::vector<LMImage*> run {e1.get(), e2.get()};
        Chooser::makeBeam(run);
        source->enter(3, 2.0f, 1, 1.0f, 67);
        firsts.push_back(e1);
    }
    const auto bytesA = a.bytes();
    const auto bytesB = b.bytes();
    const auto bytesC = c.bytes();
    const int32_t recordsB = b.score.undoer().recordCount();

    ExtractPart part(controller);
    const std::vector<const ScoreView*> sources {&a.score, &b.score, &c.score};
    part.layOut(sources, 1, 1);
    ASSERT_EQ(part.score.measureMaster().measureCount(), 30);
    part.extract.extractPartMultFromToAt(sources, part.score, part.table, 1, 1);
    EXPECT_EQ(part.extract.measureOffsets(), (std::vector<int32_t> {0, 10, 22}));

    const auto notes = notesOf(part, 0);
    ASSERT_EQ(notes.size(), 9u);
    const std::vector<int32_t> measures {0, 0, 3, 10, 10, 13, 22, 22, 25};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]->measureNum(), measures[i]);
    }
    // Beams of the three scores (whose notes may share ids) stay three beams.
    const auto beamOf = [&](std::size_t i) { return dynamic_cast<LMNote*>(notes[i].get())->beam(); };
    ASSERT_TRUE(beamOf(0) && beamOf(3) && beamOf(6));
    EXPECT_EQ(beamOf(0), beamOf(1));
    EXPECT_EQ(beamOf(3), beamOf(4));
    EXPECT_NE(beamOf(0), beamOf(3));
    EXPECT_EQ(beamOf(3)->noteList().size(), 2u);

    EXPECT_EQ(a.bytes(), bytesA);
    EXPECT_EQ(b.bytes(), bytesB);
    EXPECT_EQ(c.bytes(), bytesC);
    EXPECT_EQ(b.score.undoer().recordCount(), recordsB);
    EXPECT_EQ(part.score.undoer().recordCount(), 0);
    EXPECT_EQ(firsts[1]->measureNum(), 0);
    EXPECT_EQ(firsts[1]->score(), &b.score);
}

}  // namespace tessarel
