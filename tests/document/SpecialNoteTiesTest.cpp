// Tie links of numbered and early-notation notes rebuilt from the ids a file
// keeps: only a later note of the same class is linked, so no chain can come
// back on itself whatever the file says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
    // a and b name each other; c names a, earlier in the score; self names itself.
    a->setTiedToID(102);
    b->setTiedToID(101);
    c->setTiedToID(101);
    self->setTiedToID(104);
    for (const auto& note : {a, b, c, self})
        note->findTies();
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

}  // namespace
}  // namespace tessarel
