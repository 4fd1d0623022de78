// The README's first five minutes, done as a newcomer does them in the whole
// program: a new score, notes from the keypad, a chord, a tie, a dynamic, a
// slur, a text, save, import MusicXML, play and a PDF. Each step checks what
// the README promises the user sees. With TESSAREL_README_SHOTS naming a
// folder, the window is also pictured at the README's moments (how its
// screenshots are made).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QActionGroup>
#include <QPixmap>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "app/ScoreWriters.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/window/FileDialogs.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMDynamics.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/DefaultsStore.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PagePoints.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/RunEventsUntil.h"
#include "views/PageTextEditor.h"
#include "views/PageView.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/ClavierPanel.h"
#include "views/panels/PianoOctave.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// The dialogs a newcomer answers: the file name typed in Save's panel, the
// MusicXML file picked in Import's, the PDF type and name in Save To's.
class NewcomerDialogs : public FileDialogs {
public:
    fs::path savePath;
    fs::path importPath;
    fs::path pdfPath;
    std::vector<std::string> alerts;

    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&,
        const fs::path&) override
    {
        return savePath.empty() ? std::nullopt : std::optional<fs::path>(savePath);
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    std::vector<fs::path> askOpenFiles(const std::string&, const std::vector<std::string>&, const fs::path&,
        const std::string&, bool) override
    {
        return {importPath};
    }
    std::optional<fs::path> askSaveToPath(const std::string&, const std::vector<SaveType>& types, int32_t& tag,
        const std::string&, const fs::path&) override
    {
        for (const SaveType& type : types)
            if (type.extension == "pdf")
                tag = type.tag;
        return pdfPath;
    }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::DontSave; }
};

struct Newcomer {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};
    NewcomerDialogs dialogs;
    test::PrivateFolder folder {"first-minutes"};
    ScoreWindow* window = nullptr;

    Newcomer()
    {
        app.setFileDialogs(dialogs);
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
        window = app.newScore();
        // Shown as on a screen, so that pictures of it are the user's.
        window->resize(1100, 800);
        window->show();
        QApplication::processEvents();
    }
    ScoreView& score() const { return *window->score(); }
    QWidget& page() const { return *window->pageView(); }

    QAction* item(ScoreWindow& in, const QStringList& path) const
    {
        QList<QAction*> level = in.menuBar()->actions();
        for (qsizetype depth = 0; depth < path.size(); ++depth) {
            QAction* found = nullptr;
            for (QAction* each : level)
                if (each->text() == path[depth])
                    found = each;
            if (found == nullptr)
                return nullptr;
            if (depth + 1 == path.size())
                return found;
            if (found->menu() == nullptr)
                return nullptr;
            // Opening a menu is what enables its items.
            emit found->menu()->aboutToShow();
            level = found->menu()->actions();
        }
        return nullptr;
    }
    bool choose(const QStringList& path) { return choose(*window, path); }
    bool choose(ScoreWindow& in, const QStringList& path)
    {
        app.updateEditItems(in);
        QAction* action = item(in, path);
        if (action == nullptr || !action->isEnabled())
            return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }
    // A tool of the window's Tools bar, as its button is clicked.
    bool pickTool(const QString& title)
    {
        for (QAction* action : window->toolActions()->actions())
            if (action->text() == title) {
                action->trigger();
                return true;
            }
        return false;
    }
    // The page point at a beat of a measure, steps above the bottom line of
    // the first staff (negative: below it).
    Point pointAt(int32_t measure, float beat, float steps) const
    {
        return test::pagePointAt(score(), measure, beat, steps);
    }
    QPointF pixelOf(Point at) const { return test::pagePixelOf(*window, at); }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) const
    {
        QMouseEvent event(type, at, page().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&page(), &event);
    }
    void click(Point at) const
    {
        mouse(QEvent::MouseButtonPress, pixelOf(at), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pixelOf(at), Qt::LeftButton, Qt::NoButton);
    }
    void drag(Point from, Point to) const
    {
        mouse(QEvent::MouseButtonPress, pixelOf(from), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, pixelOf(to), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pixelOf(to), Qt::LeftButton, Qt::NoButton);
    }
    // The window as the user sees it, for the README (only when asked for).
    void picture(QWidget& of, const char* file) const
    {
        const char* into = std::getenv("TESSAREL_README_SHOTS");
        if (into == nullptr || *into == '\0')
            return;
        QApplication::processEvents();
        of.grab().save(QString::fromStdString((fs::path(into) / file).string()));
    }
};

// The objects of a kind the score's voices hold.
template <typename Kind>
int32_t countOf(const ScoreView& score)
{
    int32_t count = 0;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < static_cast<int32_t>(store.voiceList().size()); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    count += dynamic_cast<const Kind*>(image.get()) != nullptr ? 1 : 0;
    return count;
}

std::string fileHead(const fs::path& path, std::size_t size)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), static_cast<std::streamsize>(size));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

TEST(FirstMinutesWindowTest, EveryStepOfTheReadmeWorksAsWritten)
{
    Newcomer user;
    ASSERT_NE(user.window, nullptr);
    ASSERT_NE(user.window->score(), nullptr);
    user.picture(*user.window, "new-score.png");

    // Notes: a value command, then pitches from the keypad, each an interval
    // above the last (Shift: below).
    test::typeText(user.page(), "q");
    test::keypad(user.page(), 1);
    test::keypad(user.page(), 2);
    test::keypad(user.page(), 2);
    test::keypad(user.page(), 3, Qt::ShiftModifier);
    const std::string fourQuarters = test::describeVoice(user.score());
    SCOPED_TRACE(fourQuarters);
    EXPECT_EQ(std::count(fourQuarters.begin(), fourQuarters.end(), '\n'), 4);

    // A tie: two letters, a half tied to a quarter, one keypad digit.
    test::typeText(user.page(), "hq");
    test::keypad(user.page(), 1);
    const std::string tied = test::describeVoice(user.score());
    EXPECT_NE(tied.find("tie"), std::string::npos) << tied;

    // A dynamic: its name typed as the command, then a click under the note.
    test::typeText(user.page(), "mf");
    user.click(user.pointAt(0, 1.0f, -5.0f));
    EXPECT_EQ(countOf<LMDynamics>(user.score()), 1);

    // A slur: the Selection tool's rectangle around the first measure's
    // notes, then Notes > Slur Notes.
    ASSERT_TRUE(user.pickTool(QStringLiteral("Selection")));
    user.drag(user.pointAt(0, 0.6f, 10.0f), user.pointAt(0, 4.6f, -2.0f));
    ASSERT_TRUE(user.choose({QStringLiteral("Notes"), QStringLiteral("Slur Notes")}));
    EXPECT_EQ(countOf<LMSlur>(user.score()), 1);

    // A text: the Page Text tool, a click above the staff, the words typed.
    ASSERT_TRUE(user.pickTool(QStringLiteral("Page Text")));
    user.click(user.pointAt(1, 1.5f, 18.0f));
    ASSERT_NE(user.window->pageView()->textEditor(), nullptr);
    test::typeText(*user.window->pageView()->textEditor(), "allegro");
    test::press(*user.window->pageView()->textEditor(), Qt::Key_Escape, QString());
    ASSERT_EQ(countOf<LMText>(user.score()), 1);
    ASSERT_TRUE(user.pickTool(QStringLiteral("Insertion")));
    user.picture(*user.window, "first-music.png");

    // Save (Ctrl+S): the name typed in the panel, the file written.
    user.dialogs.savePath = user.folder.path() / "first.qv";
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("Save")}));
    EXPECT_TRUE(fs::exists(user.dialogs.savePath));
    EXPECT_TRUE(user.score().hasPath());

    // A PDF of every page: File > Save To..., the PDF type.
    user.dialogs.pdfPath = user.folder.path() / "first.pdf";
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("Save To...")}));
    EXPECT_EQ(fileHead(user.dialogs.pdfPath, 5), "%PDF-");

    // Play > Play Score plays (the item then stops it), with or without a
    // sound device: the performance runs either way.
    ASSERT_TRUE(user.choose({QStringLiteral("Play"), QStringLiteral("Play Score")}));
    EXPECT_NE(user.item(*user.window, {QStringLiteral("Play"), QStringLiteral("Stop Play")}), nullptr);
    ASSERT_TRUE(user.choose({QStringLiteral("Play"), QStringLiteral("Stop Play")}));
    EXPECT_NE(user.item(*user.window, {QStringLiteral("Play"), QStringLiteral("Play Score")}), nullptr);

    // File > Import > MusicXML... opens another program's score in a window of its own.
    user.dialogs.importPath = user.folder.path() / "theirs.musicxml";
    std::ofstream(user.dialogs.importPath) << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>
<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><type>half</type></note>
<note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><type>half</type></note>
</measure></part></score-partwise>
)";
    const std::size_t windowsBefore = user.app.scoreWindows().size();
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("MusicXML...")}));
    EXPECT_EQ(user.dialogs.alerts, std::vector<std::string> {});
    ASSERT_EQ(user.app.scoreWindows().size(), windowsBefore + 1);
    ScoreWindow& theirs = *user.app.scoreWindows().back();
    ASSERT_NE(theirs.score(), nullptr);
    const std::string imported = test::describeVoice(*theirs.score());
    EXPECT_EQ(std::count(imported.begin(), imported.end(), '\n'), 2) << imported;
}

// Without a numeric keypad: the note value chosen with its button, pitches
// clicked on the staff, or played on Window > Keyboard's piano.
TEST(FirstMinutesWindowTest, NotesGoInWithoutANumericKeypad)
{
    Newcomer user;
    ASSERT_NE(user.window, nullptr);
    // The value button, then a click on the staff's second line from the bottom.
    ASSERT_TRUE(user.pickTool(QStringLiteral("Insertion")));
    test::typeText(user.page(), "q");
    user.click(user.pointAt(0, 0.0f, 1.0f));
    std::string voice = test::describeVoice(user.score());
    EXPECT_EQ(std::count(voice.begin(), voice.end(), '\n'), 1) << voice;

    ASSERT_TRUE(user.choose({QStringLiteral("Window"), QStringLiteral("Keyboard")}));
    auto* registry = dynamic_cast<PanelRegistry*>(user.app.controller().panelHost());
    ASSERT_NE(registry, nullptr);
    auto* panel = qobject_cast<ClavierPanel*>(registry->panel(ShellPanel::Keyboard));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // Middle C: low on the left of the octave that holds it.
    PianoOctave* octave = nullptr;
    for (int index = 0; index < 4; ++index)
        if (panel->clavier().holdsMiddleC(index))
            octave = panel->pianoOctave(index);
    ASSERT_NE(octave, nullptr);
    const QPointF at(3.0, octave->height() - 3.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, octave->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(octave, &event);
    }
    voice = test::describeVoice(user.score());
    EXPECT_EQ(std::count(voice.begin(), voice.end(), '\n'), 2) << voice;
    user.picture(*panel, "keyboard.png");
}

// A chord, upward and downward: Shift+Space goes back to the chord just
// entered, even from the middle of a half note, and a keypad digit adds a
// note that interval above the last note entered (with Shift, below), as
// every digit counts.
TEST(FirstMinutesWindowTest, TheChordStepAddsNotesAboveAndBelow)
{
    Newcomer user;
    ASSERT_NE(user.window, nullptr);
    test::typeText(user.page(), "h");
    test::keypad(user.page(), 1);
    test::press(user.page(), Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::keypad(user.page(), 3);
    test::press(user.page(), Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::keypad(user.page(), 5, Qt::ShiftModifier);
    const std::string voice = test::describeVoice(user.score());
    // One half-note chord of three notes: the middle line, a third above it,
    // and a fifth below that third.
    EXPECT_EQ(voice.substr(0, voice.find('\n')), "0 @0 chord 2 2 4 6") << voice;
}

}  // namespace
}  // namespace tessarel
