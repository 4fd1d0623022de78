#include "model/notes/NoteCast.h"

#include <gtest/gtest.h>

#include "model/core/LMImage.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {

// A plain note is of no kind a note is not, and is not asked; every other
// object answers as its own class does, a chord's subclass as a chord.
TEST(NoteCast, AKindCastAnswersTheObjectsKindAndNothingForAPlainNote)
{
    const auto note = LMNote::create(LMNote::quarterCode);
    const auto chord = LMChord::create();
    const auto graceChord = LMGraceChord::create();
    const auto rest = LMRest::create(84);
    EXPECT_EQ(kindCast<LMChord>(note.get()), nullptr);
    EXPECT_EQ(kindCast<LMRest>(note.get()), nullptr);
    EXPECT_EQ(kindCast<LMChord>(chord.get()), chord.get());
    EXPECT_EQ(kindCast<LMChord>(graceChord.get()), graceChord.get());
    EXPECT_EQ(kindCast<LMRest>(chord.get()), nullptr);
    EXPECT_EQ(kindCast<LMRest>(rest.get()), rest.get());
    EXPECT_EQ(kindCast<LMChord>(rest.get()), nullptr);
    EXPECT_EQ(kindCast<LMChord>(static_cast<LMImage*>(nullptr)), nullptr);
    const LMImage* constChord = chord.get();
    const LMImage* constNote = note.get();
    EXPECT_EQ(kindCast<LMChord>(constChord), chord.get());
    EXPECT_EQ(kindCast<LMChord>(constNote), nullptr);
    EXPECT_EQ(noteCast(*chord), chord.get());
    EXPECT_EQ(noteCast(*note), note.get());
    EXPECT_EQ(noteCast(*rest), nullptr);
}

}  // namespace
}  // namespace tessarel
