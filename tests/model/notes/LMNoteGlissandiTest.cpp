#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

TEST(LMNoteGlissandi, TheLineEndsInFrontOfTheAccidental)
{
    NoteOnStaff place;
    auto note = place.note(0);
    note->setx1(100.0f);
    const int32_t font = 1;
    const float halfHead = note->hHeadWidth(font);
    EXPECT_FLOAT_EQ(note->accStartX(font), 100.0f - halfHead - 1.0f);
    note->setAccidental(1);
    note->setAccOn(true);
    note->setAccPos(2);
    EXPECT_FLOAT_EQ(note->accStartX(font), 100.0f - halfHead - 0.3125f * 24.0f + 1.0f);
}

TEST(LMNoteGlissandi, EraseSquaresAroundThePartners)
{
    NoteOnStaff place;
    auto start = place.note(0);
    auto target = place.note(4);
    EXPECT_TRUE(start->getGlissToEraseRect().isEmpty());
    start->setGlissTo(target);
    target->setGlissFrom(start.get());
    const Rect around = start->getGlissToEraseRect();
    EXPECT_FLOAT_EQ(around.width, 24.0f);
    EXPECT_FLOAT_EQ(around.x + 12.0f, target->x1());
    EXPECT_FLOAT_EQ(around.y + 12.0f, target->y1());
    EXPECT_FLOAT_EQ(target->getGlissFromEraseRect().y + 12.0f, start->y1());
    start->incrementGlissStart(2);
    start->incrementGlissStart(-3);
    EXPECT_EQ(start->glissStartOffset(), -1);
}

}  // namespace
}  // namespace tessarel
