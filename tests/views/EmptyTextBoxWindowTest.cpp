// A text box the text tools make and nobody types into: every way the typing
// ends takes it out of the score together with the record that made it, so the
// score and its undo list stand as they did before the click; undo and redo
// neither bring the box back nor make it twice, and no saved file holds it.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "interaction/tools/PageTools.h"
#include "model/text/LMText.h"
#include "tests/support/KeyTyping.h"
#include "tests/views/SessionWindow.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {
namespace empty_text_box_window_test {

namespace fs = std::filesystem;

// The tool as the user picks it, from the window's tools.
void useTool(test::SessionWindow& w, int32_t mode)
{
    for (QAction* action : w.window->toolActions()->actions()) {
        if (action->data().toInt() == mode) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no tool " << mode;
}

std::size_t textCount(const ScoreView& score)
{
    return score.textList().size() + score.titleList().size();
}

// A window with one quarter entered (one record), out of layout mode so the
// boxes go where they are clicked.
struct NoteWindow {
    test::SessionWindow w;
    std::vector<uint8_t> empty;
    std::vector<uint8_t> oneNote;
    const UndoRecord* noteRecord = nullptr;

    NoteWindow()
    {
        w.score().setShowButtons(false);
        empty = w.bytes();
        test::typeText(w.page(), "q");
        test::keypad(w.page(), 1);
        oneNote = w.bytes();
        noteRecord = w.newestRecord();
    }
    PageTextEditor& editor() const { return *w.window->pageView()->textEditor(); }
    // A click of the text tool: the new box opens for typing.
    void makeBox(int32_t mode, int32_t measure)
    {
        useTool(w, mode);
        w.click(w.pointAt(measure, 1.0f, 14.0f));
        ASSERT_TRUE(editor().editing()) << "the new box takes the typing";
        ASSERT_EQ(textCount(w.score()), 1u);
    }
};

struct Ending {
    const char* way;
    std::function<void(NoteWindow&)> end;
};

const std::vector<Ending>& endings()
{
    static const std::vector<Ending> ways {
        {"Escape", [](NoteWindow& n) { test::press(n.editor(), Qt::Key_Escape, QString()); }},
        {"another tool chosen", [](NoteWindow& n) { useTool(n.w, PageTools::Insert); }},
        {"a press of another tool on the page",
            [](NoteWindow& n) {
                // Chosen by its key: the tools' bar is not told.
                n.w.score().setWhatFlag(PageTools::Select);
                n.w.click(n.w.pointAt(2, 0.0f, 4.0f));
            }},
        {"the window saved",
            [](NoteWindow& n) {
                n.w.run.app.saveDocument(*n.w.window);
            }},
    };
    return ways;
}

TEST(EmptyTextBoxWindowTest, EveryWayTypingEndsTakesTheEmptyBoxAndItsRecord)
{
    for (const Ending& ending : endings()) {
        for (const int32_t mode : {PageTools::PageText, PageTools::MeasureText, PageTools::FwdText}) {
            SCOPED_TRACE(std::string(ending.way) + ", tool " + std::to_string(mode));
            NoteWindow n;
            ASSERT_NO_FATAL_FAILURE(n.makeBox(mode, 1));
            ending.end(n);
            EXPECT_FALSE(n.editor().editing());
            EXPECT_EQ(textCount(n.w.score()), 0u) << "the empty box left";
            EXPECT_TRUE(n.w.bytes() == n.oneNote);
            EXPECT_EQ(n.w.newestRecord(), n.noteRecord) << "its record left with it";
            EXPECT_FALSE(n.w.score().undoer().canRedo());
            n.w.undo();
            EXPECT_TRUE(n.w.bytes() == n.empty) << "one undo takes the note";
            n.w.redo();
            EXPECT_TRUE(n.w.bytes() == n.oneNote) << "one redo brings the note alone";
            EXPECT_EQ(textCount(n.w.score()), 0u);
        }
    }
}

// Undo chosen while an empty box is typed into takes the box, as the step
// the user sees, and the next undo the change before it.
TEST(EmptyTextBoxWindowTest, UndoWhileTypingIntoAnEmptyBoxTakesTheBoxAlone)
{
    NoteWindow n;
    ASSERT_NO_FATAL_FAILURE(n.makeBox(PageTools::PageText, 1));
    n.w.undo();
    EXPECT_FALSE(n.editor().editing());
    EXPECT_EQ(textCount(n.w.score()), 0u);
    EXPECT_TRUE(n.w.bytes() == n.oneNote);
    EXPECT_EQ(n.w.newestRecord(), n.noteRecord);
    n.w.undo();
    EXPECT_TRUE(n.w.bytes() == n.empty);
    n.w.redo();
    EXPECT_TRUE(n.w.bytes() == n.oneNote);
    EXPECT_EQ(textCount(n.w.score()), 0u);
}

// A box typed into stays, with its record: undo takes it whole, redo brings it
// back with what was typed.
TEST(EmptyTextBoxWindowTest, ATypedBoxStaysWithItsRecord)
{
    for (const Ending& ending : endings()) {
        SCOPED_TRACE(ending.way);
        NoteWindow n;
        ASSERT_NO_FATAL_FAILURE(n.makeBox(PageTools::PageText, 1));
        const UndoRecord* made = n.w.newestRecord();
        test::typeText(n.editor(), "rit");
        ending.end(n);
        EXPECT_FALSE(n.editor().editing());
        ASSERT_EQ(n.w.score().titleList().size(), 1u);
        EXPECT_EQ(n.w.score().titleList().front()->string(), "rit");
        EXPECT_EQ(n.w.newestRecord(), made);
        const std::vector<uint8_t> typed = n.w.bytes();
        n.w.undo();
        EXPECT_TRUE(n.w.bytes() == n.oneNote);
        n.w.redo();
        EXPECT_TRUE(n.w.bytes() == typed);
    }
}

// Dialogs that save where the test says and answer Save to every question.
class SavingDialogs : public test::QuietDialogs {
public:
    explicit SavingDialogs(fs::path path) : m_path(std::move(path)) {}
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return m_path;
    }
    SaveChoice askSaveChanges(const std::string&) override
    {
        ++asked;
        return SaveChoice::Save;
    }
    int32_t asked = 0;

private:
    fs::path m_path;
};

struct SavedFile {
    fs::path path = fs::temp_directory_path()
        / ("tessarel-empty-box-" + std::to_string(QCoreApplication::applicationPid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qv");
    ~SavedFile() { fs::remove(path); }
};

// Saving or closing the window while an empty box is typed into: the file
// holds the score as it was before the box.
TEST(EmptyTextBoxWindowTest, NoSavedFileHoldsTheEmptyBox)
{
    struct Way {
        const char* name;
        std::function<void(NoteWindow&)> run;
    };
    for (const Way& way : {Way {"save", [](NoteWindow& n) { EXPECT_TRUE(n.w.run.app.saveDocument(*n.w.window)); }},
             Way {"close", [](NoteWindow& n) { EXPECT_TRUE(n.w.run.app.closeScoreWindow(*n.w.window)); }}}) {
        SCOPED_TRACE(way.name);
        SavedFile file;
        SavingDialogs dialogs(file.path);
        NoteWindow n;
        n.w.run.app.setFileDialogs(dialogs);
        ASSERT_NO_FATAL_FAILURE(n.makeBox(PageTools::PageText, 1));
        way.run(n);
        ASSERT_TRUE(fs::exists(file.path));
        std::string error;
        const auto saved = ScoreFile::open(file.path, &error);
        ASSERT_NE(saved, nullptr) << error;
        EXPECT_EQ(textCount(*saved), 0u) << "the file holds no empty box";
    }
}

}  // namespace empty_text_box_window_test
}  // namespace
}  // namespace tessarel
