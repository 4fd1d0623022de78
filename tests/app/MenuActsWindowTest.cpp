// Every item of a score window's menus, chosen from the menus as a user
// does on a selection it can act on: each changes the score, opens a window,
// changes the view or says something. An item that cannot act on the
// selection is greyed out, and then acts on a selection that suits it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/AppTransport.h"
#include "app/NotationActions.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "model/measures/Measure.h"
#include "model/beams/TupletMember.h"
#include "model/measures/MeasureMaster.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowDrawers.h"
#include "views/ScoreWindowFollowing.h"

namespace tessarel {
namespace {
namespace menu_acts_test {

using test::MenuWalk;

// The questions and alerts the program puts, counted: each is the program
// saying something or opening a window.
class CountingDialogs : public test::QuietDialogs {
public:
    int asked = 0;
    std::optional<std::filesystem::path> askSavePath(const std::string& title, const std::string& extension,
        const std::string& name, const std::filesystem::path& directory) override
    {
        ++asked;
        return QuietDialogs::askSavePath(title, extension, name, directory);
    }
    std::vector<std::filesystem::path> askOpenPaths(const std::filesystem::path& directory) override
    {
        ++asked;
        return QuietDialogs::askOpenPaths(directory);
    }
    void showAlert(const std::string&) override { ++asked; }
    std::vector<std::filesystem::path> askOpenFiles(const std::string&, const std::vector<std::string>&,
        const std::filesystem::path&, const std::string&, bool) override
    {
        ++asked;
        return {};
    }
    bool askRevert(const std::string&) override
    {
        ++asked;
        return false;
    }
    SaveChoice askSaveChanges(const std::string&) override
    {
        ++asked;
        return SaveChoice::DontSave;
    }
};

// A second score for the items the quartet's first bars give nothing to act
// on: a dotted quarter, a triplet, notes on ledger lines, a two-note chord a
// fourth wide, a hairpin, beamed eighths, a grace note with a slash, a sharp
// and a rest.
std::string suitedMusicXml()
{
    const auto note = [](const char* step, int octave, const char* type, int duration, const std::string& extra = {},
                          const std::string& after = {}) {
        return "<note>" + extra + "<pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave)
            + "</octave></pitch><duration>" + std::to_string(duration) + "</duration><type>" + type + "</type>"
            + after + "</note>";
    };
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                "</time-modification>";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                      "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">"
                      "<measure number=\"1\"><attributes><divisions>6</divisions><key><fifths>0</fifths></key>"
                      "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                      "</attributes>";
    xml += note("C", 6, "quarter", 9, {}, "<dot/>") + note("A", 5, "eighth", 3, {}, "<beam number=\"1\">begin</beam>")
        + note("G", 5, "eighth", 2, {}, triplet + "<beam number=\"1\">end</beam><notations><tuplet type=\"start\"/></notations>")
        + note("F", 5, "eighth", 2, {}, triplet) + note("E", 5, "eighth", 2, {}, triplet + "<notations><tuplet type=\"stop\"/></notations>")
        + note("D", 5, "quarter", 6);
    xml += "</measure><measure number=\"2\"><direction><direction-type><wedge type=\"crescendo\"/></direction-type>"
           "</direction>"
        + note("E", 4, "half", 12) + note("A", 4, "half", 12, "<chord/>")
        + "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>" + note("B", 4, "half", 12);
    xml += std::string("</measure><measure number=\"3\">")
        + "<note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type></note>"
        + "<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>6</duration><type>quarter</type>"
          "<accidental>sharp</accidental></note>"
        + "<note><rest/><duration>6</duration><type>quarter</type></note>" + note("B", 4, "half", 12)
        + "</measure></part></score-partwise>\n";
    return xml;
}

std::filesystem::path writeSuited(QVApp& app, const std::filesystem::path& folder)
{
    const std::filesystem::path xml = folder / "suited.musicxml";
    std::ofstream(xml, std::ios::binary) << suitedMusicXml();
    ScoreWindow* window = app.openFile(xml);
    if (window == nullptr || window->score() == nullptr)
        return {};
    const std::filesystem::path saved = folder / "suited.qv";
    std::string error;
    const bool written = ScoreFile::save(*window->score(), saved, &error);
    MenuWalk::close(*window);
    return written ? saved : std::filesystem::path();
}

// Every item of every menu of the window, from the menu bar down; the
// submenus' own entries (recent files) and Quit, which ends the program,
// left out.
void collect(QMenu& menu, const MenuWalk::Path& above, std::vector<MenuWalk::Path>& found)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        MenuWalk::Path path = above;
        path.push_back(action->text());
        if (action->menu() != nullptr) {
            if (action->text() != QStringLiteral("Open Recent"))
                collect(*action->menu(), path, found);
            continue;
        }
        if (action->text() == QStringLiteral("Quit") || action->menuRole() == QAction::QuitRole)
            continue;
        found.push_back(std::move(path));
    }
}

std::vector<MenuWalk::Path> everyItem(ScoreWindow& window)
{
    std::vector<MenuWalk::Path> found;
    for (QAction* top : window.menuBar()->actions())
        if (top->menu() != nullptr)
            collect(*top->menu(), {top->text()}, found);
    return found;
}

void menuStates(const QMenu& menu, std::vector<QString>& into)
{
    for (const QAction* action : menu.actions()) {
        // Undo and Redo name the step an item recorded, even an empty one:
        // that is not what the user sees the item do.
        if (action->objectName() == QStringLiteral("undoMenu") || action->objectName() == QStringLiteral("redoMenu"))
            continue;
        into.push_back(action->text() + (action->isChecked() ? QStringLiteral(" on") : QString()));
        if (action->menu() != nullptr)
            menuStates(*action->menu(), into);
    }
}

// What the user sees of the program around the score.
struct Look {
    std::vector<uint8_t> bytes;
    const ScoreView* score = nullptr;
    std::set<const QWidget*> windows;
    std::vector<QString> items;
    QString view;
    QString clipboard;
    std::size_t selected = 0;
};

Look lookOf(QVApp& app, ScoreWindow& window)
{
    Look look;
    look.score = window.score();
    if (look.score != nullptr)
        look.bytes = MenuWalk::bytesOf(app, *window.score());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != &window && qobject_cast<QMenu*>(widget) == nullptr)
            look.windows.insert(widget);
    for (const QAction* top : window.menuBar()->actions())
        if (top->menu() != nullptr)
            menuStates(*top->menu(), look.items);
    const PageDisplay* display = window.display();
    look.view = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(display != nullptr ? display->pageScale() : 0.0f)
                    .arg(display != nullptr && display->multiPageDisplay())
                    .arg(display != nullptr ? display->cPage() : -1)
                    .arg(window.isMinimized() || !window.isVisible())
                    .arg(window.windowTitle())
                    .arg(window.statusBar() != nullptr ? window.statusBar()->currentMessage() : QString())
                    .arg(app.controller().gridOn())
                    .arg(app.controller().notationActions().controlPointsOn())
                    .arg(window.following() != nullptr && window.following()->rulersShown());
    if (look.score != nullptr) {
        look.view += QStringLiteral(" %1 %2 %3")
                         .arg(look.score->whatFlag())
                         .arg(look.score->shouldDrawButtons())
                         .arg(look.score->cMeasure());
        look.selected = look.score->editList().size();
    }
    look.view += QStringLiteral(" playing %1").arg(app.transport().playingScore() != nullptr);
    // The drawer open at the window's side, by its buttons.
    if (const ScoreWindowDrawers* drawers = window.drawers())
        for (const QAction* button : {drawers->miniTempoButton(), drawers->miniTrackButton(),
                 drawers->miniRepeatButton(), drawers->miniNetworkButton()})
            look.view += QStringLiteral(" drawer %1").arg(button != nullptr && button->isChecked());
    // The tool bars shown.
    for (const QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        look.view += QStringLiteral(" bar %1").arg(!bar->isHidden());
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        look.clipboard = data->formats().join(QLatin1Char(',')) + data->text();
    return look;
}

struct Tried {
    bool enabled = false;
    // What it did; empty when nothing.
    std::string did;
};

// The item chosen on a fresh window of the score, everything selected or
// only the first two bars.
Tried tryItem(QVApp& app, CountingDialogs& dialogs, const std::filesystem::path& file, const MenuWalk::Path& path,
    bool everything)
{
    Tried tried;
    ScoreWindow* window = app.openFile(file);
    if (window == nullptr || window->score() == nullptr)
        return tried;
    MenuWalk::selectBars(app, *window, everything ? 3 : 2, everything);
    QApplication::processEvents();
    QAction* item = MenuWalk::find(*window, path);
    if (item == nullptr) {
        MenuWalk::close(*window);
        return tried;
    }
    for (QMenu* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr; menu = qobject_cast<QMenu*>(menu->parent()))
        emit menu->aboutToShow();
    tried.enabled = item->isEnabled();
    if (!tried.enabled) {
        MenuWalk::close(*window);
        return tried;
    }
    // A copy of what an earlier item copied shows as the clipboard filled again.
    int copies = 0;
    const QMetaObject::Connection copied =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&copies] { ++copies; });
    std::error_code error;
    const auto writtenBefore = std::filesystem::last_write_time(file, error);
    const Look before = lookOf(app, *window);
    const int askedBefore = dialogs.asked;
    bool modal = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&modal] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal = true;
            dialog->reject();
        }
    });
    answer.start(20);
    QPointer<ScoreWindow> shown(window);
    item->trigger();
    QApplication::processEvents();
    answer.stop();
    QObject::disconnect(copied);
    if (shown.isNull() || !shown->isVisible() || shown->score() == nullptr) {
        tried.did = "closed the window";
        return tried;
    }
    const Look after = lookOf(app, *window);
    if (after.score != before.score || after.bytes != before.bytes)
        tried.did = "changed the score";
    else if (modal || dialogs.asked != askedBefore || after.windows != before.windows)
        tried.did = "opened a window or said something";
    else if (after.view != before.view || after.items != before.items)
        tried.did = "changed the view";
    else if (after.clipboard != before.clipboard || copies > 0)
        tried.did = "filled the clipboard";
    else if (std::filesystem::last_write_time(file, error) != writtenBefore)
        tried.did = "wrote the file";
    else if (after.selected != before.selected && after.selected > 0)
        tried.did = "selected";
    // What it opened goes again, so the next item opens it afresh.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !before.windows.contains(widget) && widget != window)
            widget->hide();
    MenuWalk::close(*window);
    return tried;
}

// Items greyed out on both scores' selections, with why: what they act on
// is not in either score, or they never act.
const std::map<std::string, std::string>& alwaysGreyed()
{
    static const std::map<std::string, std::string> items {
        {"Edit > Undo", "nothing was done yet"},
        {"Edit > Redo", "nothing was undone yet"},
        {"Edit > Exact Paste", "the program's own clipboard holds nothing yet"},
        {"Edit > Insert", "the program's own clipboard holds nothing yet"},
        {"Edit > Paste Over", "the program's own clipboard holds nothing yet"},
        {"Measures > Delete Pages After...", "both scores have one page"},
        {"Window > Actual Size", "both scores show at actual size"},
        {"Window > Next Page", "both scores have one page"},
        {"Window > Previous Page", "both scores have one page"},
        {"Notes > Bring to Front", "neither score has drawn lines or pictures"},
        {"Notes > Send to Back", "neither score has drawn lines or pictures"},
        {"Notes > Stems, Ties and Slurs > Remove Artificial Harmonic", "neither score has a harmonic"},
        {"Notes > Accidentals > Unforce Accidental", "no accidental of either score is forced"},
        {"Notes > Tuplets > Form Nested Tuplet", "never: nested tuplets are made with Reset Nested Tuplet"},
        {"Play > Pause", "nothing plays while the walk chooses it"},
    };
    return items;
}

// Items still enabled where they do nothing the user sees. Each is a fault;
// the test fails when one is mended without leaving the list, so the list
// only shrinks.
const std::set<std::string>& stillInert()
{
    static const std::set<std::string> items {
        // Refresh draws the pages as they were.
        "Window > Refresh",
    };
    return items;
}

// Without a sound device a performance of a bar or two may end before the
// test looks, or still run: what these show depends on the machine's speed,
// so the walk counts them neither way (the transport's own tests play them).
const std::set<std::string>& seenOnlyWhilePlaying()
{
    static const std::set<std::string> items {"Play > Play From Cursor", "Play > Play Selection"};
    return items;
}

TEST(MenuActsWindowTest, EveryEnabledItemDoesSomethingTheUserSees)
{
    test::QuietProgram run;
    CountingDialogs dialogs;
    run.app.setFileDialogs(dialogs);
    test::PrivateFolder folder("menu-acts");
    const std::filesystem::path quartet = MenuWalk::writeQuartet(run.app, folder.path());
    const std::filesystem::path suited = writeSuited(run.app, folder.path());
    ASSERT_FALSE(quartet.empty());
    ASSERT_FALSE(suited.empty());
    ScoreWindow* first = run.app.openFile(quartet);
    ASSERT_NE(first, nullptr);
    const std::vector<MenuWalk::Path> items = everyItem(*first);
    MenuWalk::close(*first);
    ASSERT_GT(items.size(), 200u) << "the walk reaches every menu";

    std::vector<std::string> inert;
    std::vector<std::string> greyed;
    std::vector<std::string> mended;
    for (const MenuWalk::Path& path : items) {
        const std::string name = MenuWalk::nameOf(path);
        // MENUACTS_ONLY="Notes > Remove Dot" tries that item alone.
        if (const char* only = std::getenv("MENUACTS_ONLY"); only != nullptr && name != only)
            continue;
        SCOPED_TRACE(name);
        Tried tried = tryItem(run.app, dialogs, quartet, path, false);
        if (!tried.enabled)
            tried = tryItem(run.app, dialogs, suited, path, true);
        if (std::getenv("MENUACTS_LIST") != nullptr)
            std::fprintf(stderr, "%s: %s\n", name.c_str(), tried.enabled ? tried.did.c_str() : "greyed");
        if (!tried.enabled) {
            if (!alwaysGreyed().contains(name))
                greyed.push_back(name);
        } else if (seenOnlyWhilePlaying().contains(name)) {
            continue;
        } else if (tried.did.empty() && !stillInert().contains(name)) {
            inert.push_back(name);
        } else if (!tried.did.empty() && stillInert().contains(name)) {
            mended.push_back(name);
        }
    }
    std::string list;
    for (const std::string& name : inert)
        list += "\n  " + name;
    EXPECT_TRUE(inert.empty()) << inert.size() << " items are enabled and do nothing the user sees:" << list;
    list.clear();
    for (const std::string& name : greyed)
        list += "\n  " + name;
    EXPECT_TRUE(greyed.empty()) << greyed.size() << " items are greyed out whatever is selected:" << list;
    list.clear();
    for (const std::string& name : mended)
        list += "\n  " + name;
    EXPECT_TRUE(mended.empty()) << "mended, take them off the list:" << list;
}

// The lines and hairpins need no range marked with the Range tool: on the
// quartet's first two bars selected with the mouse, each runs from the first
// selected note to the last, and Undo gives the score back to the byte.
TEST(MenuActsWindowTest, LinesAndHairpinsRunOverTheSelectedNotes)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-lines");
    const std::filesystem::path quartet = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(quartet.empty());
    const QString notes = QStringLiteral("Notes");
    const QString hairpins = QStringLiteral("Page and Hairpins");
    const QString lines = QStringLiteral("Lines");
    const MenuWalk::Path items[] {
        {notes, hairpins, QStringLiteral("Build Crescendo")},
        {notes, hairpins, QStringLiteral("Build Decrescendo")},
        {notes, lines, QStringLiteral("Build Line")},
        {notes, lines, QStringLiteral("Build Trill")},
        {notes, lines, QStringLiteral("Build Octava")},
        {notes, lines, QStringLiteral("Build Octava Basso")},
        {notes, lines, QStringLiteral("Create Pedal")},
    };
    for (const MenuWalk::Path& item : items) {
        SCOPED_TRACE(MenuWalk::nameOf(item));
        const MenuWalk::Outcome outcome = MenuWalk::tryItem(run.app, quartet, item);
        EXPECT_TRUE(outcome.changed) << "nothing was built over the selection";
        EXPECT_EQ(outcome.fault, "");
    }
}

// A tuplet is straightened or removed through any of its members, not only
// the one that draws its bracket: those items stay offered on the triplet's
// middle note alone, and each changes the triplet.
TEST(MenuActsWindowTest, TupletItemsReachingAnyMemberActOnTheMiddleNoteOfATriplet)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-tuplet-member");
    const std::filesystem::path suited = writeSuited(run.app, folder.path());
    ASSERT_FALSE(suited.empty());
    const MenuWalk::Path items[] {
        {QStringLiteral("Rhythm"), QStringLiteral("Straighten Tuplets")},
        {QStringLiteral("Notes"), QStringLiteral("Tuplets"), QStringLiteral("Straighten Tuplets")},
        {QStringLiteral("Rhythm"), QStringLiteral("Remove Tuplet")},
    };
    for (const MenuWalk::Path& path : items) {
        SCOPED_TRACE(MenuWalk::nameOf(path));
        ScoreWindow* window = run.app.openFile(suited);
        ASSERT_NE(window, nullptr);
        ScoreView& score = *window->score();
        run.app.controller().setMainWindowScore(&score);
        score.setWhatFlag(2);
        score.clearEditListAndUpdate();
        // The triplet's members after the one that draws the bracket.
        std::size_t members = 0;
        for (const auto& image : score.measureMaster().measureAt(0, 0)->noteList()) {
            const TupletMember member(image.get());
            if (member.isUsable() && member.tupletImage(1) && !member.drawsTuplet(1)) {
                if (++members == 1)
                    score.appendToEditList(image);
            }
        }
        ASSERT_EQ(members, 2u) << "the triplet's second and third notes";
        window->refresh();
        run.app.updateEditItems(*window);
        QAction* item = MenuWalk::find(*window, path);
        ASSERT_NE(item, nullptr);
        for (QMenu* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr;
             menu = qobject_cast<QMenu*>(menu->parent()))
            emit menu->aboutToShow();
        EXPECT_TRUE(item->isEnabled()) << item->toolTip().toStdString();
        const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, score);
        item->trigger();
        QApplication::processEvents();
        EXPECT_NE(MenuWalk::bytesOf(run.app, score), before) << "the triplet is as it was";
        MenuWalk::close(*window);
    }
}

}  // namespace menu_acts_test
}  // namespace
}  // namespace tessarel
