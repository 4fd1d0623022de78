// Every item of the score window's menus, walked from the menus themselves on
// a string quartet with its first two bars selected: each leaves the saved
// score as it was, or its Undo gives back the score's bytes and its Redo the
// changed bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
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
#include "views/panels/TransposerPanel.h"

namespace tessarel {
namespace {
namespace menu_undo_walk_test {

using test::MenuWalk;

// Two staves, 4/4, three bars of beamed eighths, eighth and quarter
// triplets, a tie and a slur across the first barline.
std::string groupsMusicXml()
{
    const auto note = [](const char* step, int octave, const char* type, int duration, const std::string& inside = {},
                          const std::string& notations = {}) {
        std::string text = "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave)
            + "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + inside + "<type>" + type
            + "</type>";
        return text + (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
    };
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                "</time-modification>";
    const auto beam = [](const char* kind) { return "<beam number=\"1\">" + std::string(kind) + "</beam>"; };
    const auto attributes = [](const char* sign, int line) {
        return "<attributes><divisions>6</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>"
            + std::string(sign) + "</sign><line>" + std::to_string(line) + "</line></clef></attributes>";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                      "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
                      "<score-part id=\"P2\"><part-name>Cello</part-name></score-part></part-list>";
    xml += "<part id=\"P1\"><measure number=\"1\">" + attributes("G", 2) + note("C", 5, "eighth", 3, beam("begin"))
        + note("D", 5, "eighth", 3, beam("continue")) + note("E", 5, "eighth", 3, beam("continue"))
        + note("F", 5, "eighth", 3, beam("end"))
        + note("G", 5, "eighth", 2, triplet + beam("begin"), "<tuplet type=\"start\"/>")
        + note("A", 5, "eighth", 2, triplet + beam("continue"))
        + note("B", 5, "eighth", 2, triplet + beam("end"), "<tuplet type=\"stop\"/>")
        + note("C", 6, "quarter", 6, "<tie type=\"start\"/>",
            "<tied type=\"start\"/><slur type=\"start\" number=\"1\"/>")
        + "</measure><measure number=\"2\">"
        + note("C", 6, "quarter", 6, "<tie type=\"stop\"/>", "<tied type=\"stop\"/>")
        + note("B", 5, "eighth", 3, beam("begin")) + note("A", 5, "eighth", 3, beam("end"), "<slur type=\"stop\" number=\"1\"/>")
        + note("G", 5, "half", 12) + "</measure><measure number=\"3\">" + note("C", 5, "whole", 24)
        + "</measure></part>";
    xml += "<part id=\"P2\"><measure number=\"1\">" + attributes("F", 4)
        + note("C", 3, "quarter", 4, triplet, "<tuplet type=\"start\"/>") + note("E", 3, "quarter", 4, triplet)
        + note("G", 3, "quarter", 4, triplet, "<tuplet type=\"stop\"/>") + note("C", 3, "half", 12)
        + "</measure><measure number=\"2\">" + note("G", 2, "eighth", 3, beam("begin"))
        + note("A", 2, "eighth", 3, beam("continue")) + note("B", 2, "eighth", 3, beam("continue"))
        + note("C", 3, "eighth", 3, beam("end")) + note("G", 2, "half", 12) + "</measure><measure number=\"3\">"
        + note("C", 2, "whole", 24) + "</measure></part>";
    return xml + "</score-partwise>\n";
}

// The two staves as a score file in `folder`, read as the program reads
// MusicXML; empty when it was not written.
std::filesystem::path writeGroups(QVApp& app, const std::filesystem::path& folder)
{
    const std::filesystem::path xml = folder / "groups.musicxml";
    std::ofstream(xml, std::ios::binary) << groupsMusicXml();
    ScoreWindow* window = app.openFile(xml);
    if (window == nullptr || window->score() == nullptr)
        return {};
    const std::filesystem::path saved = folder / "groups.qv";
    const bool written = ScoreFile::save(*window->score(), saved, nullptr);
    MenuWalk::close(*window);
    return written ? saved : std::filesystem::path();
}

// Items still known to leave the score otherwise than Undo says: the undo
// procedures of their commands do not give back every byte yet. Each is a
// fault; the walk fails when one of them is mended without leaving the list,
// so the lists only shrink. On the quartet, none.
const std::set<std::string>& stillFaulty()
{
    static const std::set<std::string> items {};
    return items;
}

// On beamed eighths and triplets, none: a step gives its systems the places,
// areas and stem sides they had (the members of a bracket once measured
// over the bracket as the change left it, the inner stems of a beam group
// ended and turned where the beam's own placement puts them), and a flipped
// tuplet flips back to choosing its side by itself.
const std::set<std::string>& stillFaultyOnGroups()
{
    static const std::set<std::string> items {};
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

// Insert and Paste Over after a Copy, as the user runs them: music copied
// from bars and staves, the cursor put where it goes, the item chosen; its
// Undo gives back the score's bytes and its Redo the changed bytes, whatever
// slurs, ties, beams and tuplets the music copied or shifted holds.
TEST(MenuUndoWalkWindowTest, InsertAndPasteOverAfterACopyUndoToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-clipboard");
    const std::filesystem::path quartet = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(quartet.empty());
    const std::filesystem::path groups = writeGroups(run.app, folder.path());
    ASSERT_FALSE(groups.empty());

    struct Case {
        const char* name;
        const std::filesystem::path* score;
        MenuWalk::Area copied;
        int32_t cursorBar;
        float cursorBeat;
        int32_t cursorStaff;
    };
    const Case cases[] {
        {"the quartet's first two bars, at its start", &quartet, {0, 2, 0, 4}, 0, 0.0f, 0},
        {"the slurred bar of the first violin, at its start", &quartet, {0, 1, 0, 1}, 0, 0.0f, 0},
        {"the first violin's tied bar, before the tie's end", &quartet, {0, 1, 0, 1}, 1, 0.0f, 0},
        {"the second bar of the middle staves, on the second violin", &quartet, {1, 1, 1, 2}, 1, 0.0f, 1},
        {"the quartet's last bar, on the second beat of the first", &quartet, {2, 1, 0, 4}, 0, 1.0f, 0},
        {"beams and triplets on both staves, at the start", &groups, {0, 1, 0, 2}, 0, 0.0f, 0},
        {"the flute's beamed, tied and slurred bars, in the last bar", &groups, {0, 2, 0, 1}, 2, 0.0f, 0},
        {"the cello's triplets, on its second bar", &groups, {0, 1, 1, 1}, 1, 0.0f, 1},
        {"the flute's triplet bar, after its first beat", &groups, {0, 1, 0, 1}, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        for (const char* item : {"Insert", "Paste Over"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + item);
            ScoreWindow* window = run.app.openFile(*c.score);
            ASSERT_TRUE(window != nullptr && window->score() != nullptr);
            MenuWalk::selectArea(run.app, *window, c.copied, false);
            QAction* copy = MenuWalk::find(*window, {QStringLiteral("Edit"), QStringLiteral("Copy")});
            ASSERT_NE(copy, nullptr);
            ASSERT_TRUE(MenuWalk::choose(*copy)) << "Copy is offered";
            ASSERT_TRUE(MenuWalk::placeCursor(*window, c.cursorBar, c.cursorBeat, c.cursorStaff));
            const MenuWalk::Outcome outcome =
                MenuWalk::outcomeIn(run.app, *window, {QStringLiteral("Edit"), QString::fromLatin1(item)});
            EXPECT_TRUE(outcome.changed) << "the item changes the score";
            EXPECT_EQ(outcome.fault, "");
        }
    }
}

// The transposition panel's Transpose on the quartet's first two bars, as
// the user runs it from Notes > Transposition Panel...: each interval, up and
// down, is a step whose Undo gives back the score's bytes (the slurs and
// tie over the notes as they were drawn) and whose Redo the changed bytes;
// a unison leaves the bytes as they were.
TEST(MenuUndoWalkWindowTest, TheTranspositionPanelsTransposeUndoesToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-transposer");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    struct Case {
        const char* interval;
        int direction;
    };
    const Case cases[] {{"Perfect 1", 0}, {"Perfect 1", 1}, {"Aug 1", 0}, {"minor 3", 0}, {"minor 3", 1},
        {"Aug 4", 1}, {"Perfect 5", 0}, {"Perfect 8", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + (c.direction == 0 ? " up" : " down"));
        ScoreWindow* window = run.app.openFile(score);
        ASSERT_TRUE(window != nullptr && window->score() != nullptr);
        MenuWalk::selectFirstBars(run.app, *window);
        QAction* item =
            MenuWalk::find(*window, {QStringLiteral("Notes"), QStringLiteral("Transposition Panel...")});
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(MenuWalk::choose(*item));
        auto* panel = window->findChild<TransposerPanel*>();
        ASSERT_NE(panel, nullptr);
        panel->directionChooser()->setCurrentIndex(c.direction);
        emit panel->directionChooser()->activated(c.direction);
        const int interval = panel->intervalChooser()->findText(QString::fromLatin1(c.interval));
        ASSERT_GE(interval, 0);
        panel->intervalChooser()->setCurrentIndex(interval);
        emit panel->intervalChooser()->activated(interval);
        ASSERT_EQ(panel->transposeDisplay()->text(), QString::fromLatin1(c.interval));
        QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
        QAction* redo = window->findChild<QAction*>(QStringLiteral("redoMenu"));
        ASSERT_TRUE(undo != nullptr && redo != nullptr);
        const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, *window->score());
        panel->transposeButton()->click();
        QApplication::processEvents();
        const std::vector<uint8_t> after = MenuWalk::bytesOf(run.app, *window->score());
        if (std::string_view(c.interval) == "Perfect 1") {
            EXPECT_TRUE(after == before) << "a unison moves nothing";
        } else {
            EXPECT_TRUE(after != before) << "the notes move";
            ASSERT_TRUE(undo->isEnabled());
            undo->trigger();
            EXPECT_TRUE(MenuWalk::bytesOf(run.app, *window->score()) == before) << "Undo gives the score back";
            ASSERT_TRUE(redo->isEnabled());
            redo->trigger();
            EXPECT_TRUE(MenuWalk::bytesOf(run.app, *window->score()) == after) << "Redo gives the change back";
        }
        MenuWalk::close(*window);
    }
}

// Every item of the menus tried on the score, the first two bars selected:
// each not on `known` leaves the score or undoes to the byte, and each on
// it still fails.
void walkEveryItem(QVApp& app, const std::filesystem::path& score, const std::set<std::string>& known)
{
    ScoreWindow* first = app.openFile(score);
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
        const MenuWalk::Outcome outcome = MenuWalk::tryItem(app, score, item);
        const bool listed = known.contains(name);
        if (!outcome.fault.empty() && !listed)
            faults.push_back(name + ": " + outcome.fault);
        else if (outcome.fault.empty() && listed)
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

TEST(MenuUndoWalkWindowTest, EveryItemLeavesTheScoreOrUndoesToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-walk");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    walkEveryItem(run.app, score, stillFaulty());
}

TEST(MenuUndoWalkWindowTest, EveryItemOnBeamsAndTripletsLeavesTheScoreOrUndoesToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-walk-groups");
    const std::filesystem::path score = writeGroups(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    walkEveryItem(run.app, score, stillFaultyOnGroups());
}

}  // namespace menu_undo_walk_test
}  // namespace
}  // namespace tessarel
