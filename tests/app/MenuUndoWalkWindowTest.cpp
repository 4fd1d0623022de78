// Every item of the score window's menus, walked from the menus themselves on
// a string quartet with its first two bars selected: each leaves the saved
// score as it was, or its Undo gives back the score's bytes and its Redo the
// changed bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace menu_undo_walk_test {

using test::MenuWalk;

// Items still known to leave the score otherwise than Undo says: the undo
// procedures of their commands do not give back every byte yet. Each is a
// fault; the walk fails when one of them is mended without leaving the list,
// so the list only shrinks.
const std::set<std::string>& stillFaulty()
{
    static const std::set<std::string> items {
        "Edit > Insert",
        "Edit > Paste Over",
    };
    return items;
}

// The items the walk found faulty, each tried alone: a score change with
// Undo greyed out, or an Undo that does not give the score back.
TEST(MenuUndoWalkWindowTest, TheItemsOnceFaultyUndoToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-faults");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    const MenuWalk::Path items[] {
        // Greyed out: the Rhythm menu ran its actions past the Edit menu.
        {QStringLiteral("Rhythm"), QStringLiteral("Build Chord")},
        {QStringLiteral("Rhythm"), QStringLiteral("Beam Flag Right")},
        // No record at all; and once it had one, the system given back its
        // spacing still left the slur in bar 1 the shape of the wider bar,
        // and the barlines after it one measure late.
        {QStringLiteral("Measures"), QStringLiteral("Insert Blank Measure")},
        {QStringLiteral("Window"), QStringLiteral("Text"), QStringLiteral("Move Text Left")},
        {QStringLiteral("Window"), QStringLiteral("Text"), QStringLiteral("Move Text Right")},
        {QStringLiteral("Window"), QStringLiteral("Text"), QStringLiteral("Move Text Up")},
        {QStringLiteral("Window"), QStringLiteral("Text"), QStringLiteral("Move Text Down")},
        // Undone through the size setter, the text's runs took the font's
        // full name and its frame a width measured anew.
        {QStringLiteral("Notes"), QStringLiteral("Make Text Larger")},
        {QStringLiteral("Notes"), QStringLiteral("Make Text Smaller")},
        // Putting the notes back reshaped the slur over them from where they
        // stood, not as it was drawn.
        {QStringLiteral("Edit"), QStringLiteral("Cut")},
        {QStringLiteral("Edit"), QStringLiteral("Delete")},
        {QStringLiteral("Notes"), QStringLiteral("Stems, Ties and Slurs"), QStringLiteral("Transfer to Staff Below")},
        // Undone, the new slur left the one over five notes it had replaced
        // drawn over two.
        {QStringLiteral("Notes"), QStringLiteral("Slur Notes")},
        {QStringLiteral("Notes"), QStringLiteral("Stems, Ties and Slurs"), QStringLiteral("Smart Slur")},
        // Flipped back, the slur stood forced to the side it had bent to by itself.
        {QStringLiteral("Notes"), QStringLiteral("Stems, Ties and Slurs"), QStringLiteral("Flip Slur Direction")},
        // Moved back, the lower staves' clefs counted their steps from the first staff.
        {QStringLiteral("Rhythm"), QStringLiteral("Move to Cursor's Staff")},
        // No record: a structure change, now kept as the whole score.
        {QStringLiteral("Measures"), QStringLiteral("Insert Blank System Before")},
        {QStringLiteral("Measures"), QStringLiteral("Insert Blank System After")},
        // The handles the selection chose, which the file keeps, with Undo greyed out.
        {QStringLiteral("Edit"), QStringLiteral("Select Page")},
        // The conversion's own records did not give every byte back.
        {QStringLiteral("Rhythm"), QStringLiteral("Convert to Graphic Notes")},
        {QStringLiteral("Notes"), QStringLiteral("Stems, Ties and Slurs"), QStringLiteral("Convert to Graphic Notes")},
        // No record: the text left its measure for the page's headers.
        {QStringLiteral("Notes"), QStringLiteral("Texts"), QStringLiteral("Make Header")},
    };
    for (const MenuWalk::Path& item : items) {
        // MENUWALK_ONLY="Measures > Insert Blank Measure" tries that item alone.
        if (const char* only = std::getenv("MENUWALK_ONLY"); only != nullptr && MenuWalk::nameOf(item) != only)
            continue;
        SCOPED_TRACE(MenuWalk::nameOf(item));
        const MenuWalk::Outcome outcome = MenuWalk::tryItem(run.app, score, item);
        EXPECT_TRUE(outcome.changed) << "the item changes the quartet";
        EXPECT_EQ(outcome.fault, "");
    }
}

TEST(MenuUndoWalkWindowTest, EveryItemLeavesTheScoreOrUndoesToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-walk");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    ScoreWindow* first = run.app.openFile(score);
    ASSERT_NE(first, nullptr);
    const std::vector<MenuWalk::Path> items = MenuWalk::scoreItems(*first);
    ASSERT_GT(items.size(), 60u) << "the walk reaches the notation menus";
    MenuWalk::close(*first);

    std::vector<std::string> faults;
    std::vector<std::string> mended;
    for (const MenuWalk::Path& item : items) {
        const std::string name = MenuWalk::nameOf(item);
        if (const char* only = std::getenv("MENUWALK_ONLY"); only != nullptr && name != only)
            continue;
        SCOPED_TRACE(name);
        const MenuWalk::Outcome outcome = MenuWalk::tryItem(run.app, score, item);
        const bool known = stillFaulty().contains(name);
        if (!outcome.fault.empty() && !known)
            faults.push_back(name + ": " + outcome.fault);
        else if (outcome.fault.empty() && known)
            mended.push_back(name);
    }
    std::string list;
    for (const std::string& fault : faults)
        list += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " items do not undo to the byte:" << list;
    list.clear();
    for (const std::string& item : mended)
        list += "\n  " + item;
    EXPECT_TRUE(mended.empty()) << "mended, take them off the list:" << list;
}

}  // namespace menu_undo_walk_test
}  // namespace
}  // namespace tessarel
