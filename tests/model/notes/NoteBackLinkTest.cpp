// The link back from a tie's, glissando's or tremolo beam's end to the note that
// leads there names nothing once that note has gone.
#include "model/notes/NoteBackLink.h"

#include <gtest/gtest.h>

#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

TEST(NoteBackLink, AGoneLeadingNoteReadsAsNone)
{
    auto end = LMNote::create(LMNote::quarterCode);
    auto start = LMNote::create(LMNote::quarterCode);
    // The leading note's own link forward is gone already (as an edit leaves a
    // note it takes out of the score), so its going cannot clear the end's.
    end->setTiedFrom(start.get());
    end->setGlissFrom(start.get());
    end->setTremoloBeamFrom(start.get());
    EXPECT_EQ(end->tiedFrom(), start.get());
    start.reset();
    EXPECT_EQ(end->tiedFrom(), nullptr);
    EXPECT_EQ(end->glissFrom(), nullptr);
    EXPECT_EQ(end->tremoloBeamFrom(), nullptr);
}

TEST(NoteBackLink, ANoteNoSharedPointerOwnsIsNamedAsItIs)
{
    LMNote start;
    const auto end = LMNote::create(LMNote::quarterCode);
    end->setTiedFrom(&start);
    EXPECT_EQ(end->tiedFrom(), &start);
    end->setTiedFrom(nullptr);
    EXPECT_EQ(end->tiedFrom(), nullptr);
}

}  // namespace
}  // namespace tessarel
