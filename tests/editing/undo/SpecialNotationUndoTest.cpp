// The special-notation commands on the sample score: Tolvek and lute
// conversions, course shifts, and slurs and ties over tablature characters;
// each done, undone and redone with the archive of the measures the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "interchange/Converter.h"
#include "model/lines/LMSlur.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMTab.h"
#include "model/notes/LMTolvekNote.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;
using SpecialList = std::vector<std::shared_ptr<LMImage>>;

// Four tablature characters in the last measure of the second staff, the
// third of another key.
struct SpecialScore {
    SpecialScore()
    {
        const int32_t keys[] {60, 60, 62, 60};
        for (int32_t i = 0; i < 4; ++i) {
            auto tab = std::make_shared<LMTab>();
            s.prepare(*tab, 3, 3, static_cast<float>(i), 4);
            tab->setTabChar(std::to_string(i));
            tab->setStringAndPitch(2, keys[i]);
            tab->setQVDuration(1.0f);
            s.measure(3, 3).addImage(tab);
            tabs.push_back(tab);
        }
        s.settle();
    }

    void select(const SpecialList& objects)
    {
        s.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            s.score.appendToEditList(image);
    }

    std::vector<std::shared_ptr<LMImage>> ofKind(int32_t code, int32_t voice)
    {
        std::vector<std::shared_ptr<LMImage>> found;
        for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
            for (const auto& image : s.measure(m, voice).noteList())
                if (image->routineCode() == code)
                    found.push_back(image);
        return found;
    }

    UndoSampleScore s;
    Editor editor;
    Converter converter {editor};
    SpecialList tabs;
};

LMTab& specialTab(const std::shared_ptr<LMImage>& image)
{
    return static_cast<LMTab&>(*image);
}

TEST(SpecialConversions, TolvekKindsAndTheirWayBack)
{
    struct Case {
        int32_t code;
        int32_t expected;
    };
    const std::vector<Case> cases {{64, 364}, {67, 367}, {71, 371}, {72, 0}, {73, 0}, {164, 384}, {171, 391},
        {172, 0}, {173, 0}, {364, 64}, {371, 71}, {372, 64}, {373, 0}, {384, 164}, {392, 164}, {393, 0}, {80, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Converter::tolvekFromNormal(c.code), c.expected) << c.code;

    SpecialScore t;
    const auto quarter = t.ofKind(LMNote::quarterCode, 0).front();
    const int32_t key = static_cast<LMNote&>(*quarter).keyNote();
    const float beat = quarter->beatPos();
    t.converter.doConvertToTolvek({quarter, t.s.chord, t.s.rest}, t.s.score);
    const auto tolvek = t.ofKind(367, 0);
    ASSERT_EQ(tolvek.size(), 1u);
    EXPECT_NE(tolvek.front()->imageID(), quarter->imageID());
    EXPECT_EQ(static_cast<LMNote&>(*tolvek.front()).keyNote(), key);
    // The chord and the rest have no Tolvek kind: they stay.
    EXPECT_EQ(t.ofKind(LMNote::chordCode, 0).size(), 1u);
    EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), 100);

    t.converter.doConvertFromTolvek(tolvek, t.s.score);
    const auto back = t.ofKind(LMNote::quarterCode, 0);
    const auto again = std::find_if(back.begin(), back.end(), [beat](const auto& n) { return n->beatPos() == beat; });
    ASSERT_NE(again, back.end());
    EXPECT_EQ(static_cast<LMNote&>(**again).keyNote(), key);
    EXPECT_NE((*again)->imageID(), tolvek.front()->imageID());
    EXPECT_NE((*again)->imageID(), quarter->imageID());
    EXPECT_TRUE(t.ofKind(367, 0).empty());
}

TEST(SpecialConversions, NotesAndChordsBecomeOneLuteLetterOfTheirClampedKey)
{
    SpecialScore t;
    auto low = t.s.run[0];
    auto high = t.s.run[1];
    low->setKeyNote(30);
    high->setKeyNote(90);
    t.s.chord->setKeyNote(64);
    t.converter.convertNotesToTablature({low, high, t.s.run[2], t.s.chord, t.s.rest}, t.s.score);
    const auto letters = t.ofKind(LMLute::luteCode, 0);
    ASSERT_EQ(letters.size(), 4u);
    std::vector<int32_t> keys;
    for (const auto& letter : letters)
        keys.push_back(static_cast<LMLute&>(*letter).lutePitch());
    EXPECT_EQ(keys[0], LMLute::lowestKey);
    EXPECT_EQ(keys[1], LMLute::highestKey);
    EXPECT_EQ(keys[3], 64);
    // The rest stays; the chord left its measure with its notes.
    EXPECT_EQ(t.ofKind(LMNote::chordCode, 0).size(), 0u);
    EXPECT_EQ(t.ofKind(t.s.rest->routineCode(), 0).size(), 1u);
}

TEST(SpecialConversions, CourseShiftsKeepTheirLimitsAndOpenARecordOnlyWhenSomethingMoves)
{
    SpecialScore t;
    t.converter.convertNotesToTablature({t.s.run[0]}, t.s.score);
    const auto letter = t.ofKind(LMLute::luteCode, 0).front();
    const int32_t records = t.s.undoer().recordCount();
    letter->setSteps(1);
    t.converter.shiftLuteNotesDown({letter}, t.s.score);
    EXPECT_EQ(t.s.undoer().recordCount(), records) << "a letter on the lowest line does not move down";
    letter->setSteps(11);
    t.converter.shiftLuteNotesUp({letter}, t.s.score);
    EXPECT_EQ(t.s.undoer().recordCount(), records);
}

TEST(SpecialTablature, ATieOverThreeCharactersOfOnePitchGathersTheirDurations)
{
    SpecialScore t;
    t.select(t.tabs);
    t.editor.editFormTabTie(Editor::tabPlacementBelow, t.s.score);
    // The third character is of another key than the last: it stays out.
    EXPECT_FLOAT_EQ(specialTab(t.tabs[0]).noteDuration(), 3.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[1]).noteDuration(), 0.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[2]).noteDuration(), 1.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[3]).noteDuration(), 0.0f);
    EXPECT_EQ(t.ofKind(LMSlur::slurCode, 3).size(), 2u);
    const UndoRecord& record = t.s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), UndoKind::notesTied);
    EXPECT_EQ(record.removedList().size(), 2u);
    // Ties below the characters bow downward.
    const auto tie = t.ofKind(LMSlur::slurCode, 3).front();
    EXPECT_LT(tie->y2(), tie->y1());
}

TEST(SpecialTablature, ASlurOverFourLetsTheFirstThreeSoundTheirWholeLength)
{
    SpecialScore t;
    t.select(t.tabs);
    t.editor.editFormTabSlur(1, t.s.score);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(specialTab(t.tabs[static_cast<std::size_t>(i)]).relDur(), 1.0f) << i;
    EXPECT_FLOAT_EQ(specialTab(t.tabs[3]).relDur(), LMTab::defaultRelDur);
    const auto slurs = t.ofKind(LMSlur::slurCode, 3);
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_GT(slurs.front()->y2(), slurs.front()->y1());
}

TEST(SpecialTablature, OneCharacterOrNoneLeavesThePreviousRecordAlone)
{
    SpecialScore t;
    t.s.undoer().setUndoType(UndoKind::imageAdded);
    for (const SpecialList& selection : {SpecialList {t.tabs[0]}, SpecialList {t.s.run[0], t.s.run[1]}}) {
        t.select(selection);
        t.editor.editFormTabSlur(1, t.s.score);
        t.editor.editFormTabTie(1, t.s.score);
        EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
        EXPECT_TRUE(t.ofKind(LMSlur::slurCode, 3).empty());
    }
}

struct SpecialCase {
    const char* name;
    int32_t kind;
    // What the command works on, made by an earlier command.
    std::function<void(SpecialScore&)> prepare;
    std::function<void(SpecialScore&)> run;
};

void PrintTo(const SpecialCase& row, std::ostream* out)
{
    *out << row.name;
}

void specialNothing(SpecialScore&) {}

const std::vector<SpecialCase>& specialCases()
{
    static const std::vector<SpecialCase> cases {
        {"ToTolvek", 100, specialNothing,
            [](SpecialScore& t) { t.converter.doConvertToTolvek({t.s.run[0], t.s.run[3], t.s.chord}, t.s.score); }},
        {"FromTolvek", 100,
            [](SpecialScore& t) { t.converter.doConvertToTolvek({t.s.run[0], t.s.run[1]}, t.s.score); },
            [](SpecialScore& t) { t.converter.doConvertFromTolvek(t.ofKind(368, 0), t.s.score); }},
        {"ToTablature", 100, specialNothing,
            [](SpecialScore& t) { t.converter.convertNotesToTablature({t.s.run[2], t.s.chord}, t.s.score); }},
        {"ShiftCourseDown", UndoKind::imageMoved,
            [](SpecialScore& t) { t.converter.convertNotesToTablature({t.s.run[0], t.s.run[1]}, t.s.score); },
            [](SpecialScore& t) { t.converter.shiftLuteNotesDown(t.ofKind(LMLute::luteCode, 0), t.s.score); }},
        {"ShiftCourseUp", UndoKind::imageMoved,
            // A converted letter stands on its highest course: only a letter
            // moved down can move up.
            [](SpecialScore& t) {
                t.converter.convertNotesToTablature({t.s.run[0]}, t.s.score);
                t.converter.shiftLuteNotesDown(t.ofKind(LMLute::luteCode, 0), t.s.score);
            },
            [](SpecialScore& t) { t.converter.shiftLuteNotesUp(t.ofKind(LMLute::luteCode, 0), t.s.score); }},
        {"TabSlur", UndoKind::notesTied, specialNothing,
            [](SpecialScore& t) {
                t.select(t.tabs);
                t.editor.editFormTabSlur(Editor::tabPlacementBelow, t.s.score);
            }},
        {"TabTie", UndoKind::notesTied, specialNothing,
            [](SpecialScore& t) {
                t.select(t.tabs);
                t.editor.editFormTabTie(1, t.s.score);
            }},
    };
    return cases;
}

class SpecialNotationUndo : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialNotationUndo, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const SpecialCase& row = GetParam();
    SpecialScore t;
    row.prepare(t);
    t.s.settle();
    const std::vector<uint8_t> before = t.s.archive();
    row.run(t);
    t.s.settle();
    const std::vector<uint8_t> after = t.s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_EQ(t.s.undoer().recordAt(0).undoType(), row.kind);
    for (int round = 0; round < 2; ++round) {
        t.s.undoer().undoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), before)) << "undo " << round;
        t.s.undoer().redoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), after)) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SpecialNotationUndo, testing::ValuesIn(specialCases()),
    [](const testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
