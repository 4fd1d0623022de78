// Tie links of numbered and early-notation notes rebuilt from the ids a file
// keeps: only a later note of the same class is linked, so no chain can come
// back on itself whatever the file says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/playback/ScoreMidiFile.h"
#include "model/measures/Measure.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;

template <typename Note>
std::shared_ptr<Note> specialTieNote(DocumentScore& s, int32_t measure, float beat, int32_t id)
{
    auto note = std::make_shared<Note>();
    note->setQVScore(&s.score);
    note->setMeasureNum(measure);
    note->setVoiceNum(0);
    note->setBeatPos(beat);
    note->setImageID(id);
    note->setQVDuration(1.0f);
    note->setStartsTie(true);
    s.score.measureMaster().measureAt(0, measure)->addImage(note);
    return note;
}

template <typename Note>
void expectOnlyLaterNotesLink()
{
    DocumentScore s;
    auto a = specialTieNote<Note>(s, 0, 0.0f, 101);
    auto b = specialTieNote<Note>(s, 0, 1.0f, 102);
    auto c = specialTieNote<Note>(s, 1, 0.0f, 103);
    auto self = specialTieNote<Note>(s, 1, 2.0f, 104);
    auto back = specialTieNote<Note>(s, 1, 1.0f, 105);
    // a and b name each other; c names a, earlier in the score; self names
    // itself; back names c, earlier in its own measure.
    a->setTiedToID(102);
    b->setTiedToID(101);
    c->setTiedToID(101);
    self->setTiedToID(104);
    back->setTiedToID(103);
    for (const auto& note : {a, b, c, self, back})
        note->findTies();
    EXPECT_EQ(back->tiedTo(), nullptr);
    EXPECT_EQ(c->tiedFrom(), nullptr);
    EXPECT_EQ(a->tiedTo(), b.get());
    EXPECT_EQ(b->tiedFrom(), a.get());
    EXPECT_EQ(b->tiedTo(), nullptr) << "an earlier note is not linked";
    EXPECT_EQ(c->tiedTo(), nullptr);
    EXPECT_EQ(self->tiedTo(), nullptr);
    EXPECT_EQ(a->tiedFrom(), nullptr);
    EXPECT_FLOAT_EQ(a->fullDuration(), 2.0f);

    // A note of the other notation under the id is no link either.
    b->setTiedToID(201);
    using Other = std::conditional_t<std::is_same_v<Note, LMCypher>, LMAncient, LMCypher>;
    specialTieNote<Other>(s, 1, 3.0f, 201);
    b->findTies();
    EXPECT_EQ(b->tiedTo(), nullptr);
    // Across the barline a later note links.
    b->setTiedToID(103);
    b->findTies();
    EXPECT_EQ(b->tiedTo(), c.get());
}

TEST(SpecialNoteTies, OnlyALaterNoteOfTheSameClassLinks)
{
    expectOnlyLaterNotesLink<LMCypher>();
    expectOnlyLaterNotesLink<LMAncient>();
}

// Two notes whose file names each as the next of its chain: read back, only
// the forward link stands, and the score performs with the first note holding
// both beats.
template <typename Note>
void expectLoopedFileReadsAndPlays()
{
    DocumentScore s;
    auto a = specialTieNote<Note>(s, 0, 0.0f, 301);
    auto b = specialTieNote<Note>(s, 0, 1.0f, 302);
    for (const auto& note : {a, b}) {
        note->setPitch(64);
        note->setStaffAssoc(&s.staffOf(0));
    }
    b->setEndsTie(true);
    a->setTiedTo(b.get());
    b->setTiedTo(a.get());
    std::string error;
    auto read = ScoreFile::decode(ScoreFile::encode(s.score, ScoreFile::Kind::Typed), &error, &s.controller);
    ASSERT_NE(read, nullptr) << error;
    const auto& list = read->measureMaster().measureAt(0, 0)->noteList();
    std::vector<Note*> notes;
    for (const auto& image : list)
        if (auto* note = dynamic_cast<Note*>(image.get()))
            notes.push_back(note);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->tiedTo(), notes[1]);
    EXPECT_EQ(notes[1]->tiedTo(), nullptr);
    EXPECT_FLOAT_EQ(notes[0]->fullDuration(), 2.0f);
    const auto performance = ScoreMidiFile::perform(*read);
    ASSERT_NE(performance, nullptr);
}

TEST(SpecialNoteTies, AFileWhoseNotesNameEachOtherReadsAndPlays)
{
    expectLoopedFileReadsAndPlays<LMCypher>();
    expectLoopedFileReadsAndPlays<LMAncient>();
}

}  // namespace
}  // namespace tessarel
