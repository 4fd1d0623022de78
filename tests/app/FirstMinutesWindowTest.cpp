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
#include <QToolButton>
#include <QLineEdit>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

#include <cctype>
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
#include "model/core/Score.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMLyric.h"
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
#include "views/SetupDialog.h"
#include "views/panels/ClavierPanel.h"
#include "views/panels/PianoOctave.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// The dialogs a newcomer answers: the file name typed in Save's panel, the
// file picked in Open's and the MusicXML file in Import's, the PDF type and
// name in Save To's, or only a name typed there (its extension chooses).
class NewcomerDialogs : public FileDialogs {
public:
    fs::path savePath;
    fs::path openPath;
    fs::path importPath;
    fs::path pdfPath;
    fs::path typedPath;
    std::vector<std::string> alerts;

    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&,
        const fs::path&) override
    {
        return savePath.empty() ? std::nullopt : std::optional<fs::path>(savePath);
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override
    {
        return openPath.empty() ? std::vector<fs::path> {} : std::vector<fs::path> {openPath};
    }
    std::vector<fs::path> askOpenFiles(const std::string&, const std::vector<std::string>&, const fs::path&,
        const std::string&, bool) override
    {
        return {importPath};
    }
    std::optional<fs::path> askSaveToPath(const std::string&, const std::vector<SaveType>& types, int32_t& tag,
        const std::string&, const fs::path&) override
    {
        if (!typedPath.empty())
            return typedPath;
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

    // With a score, or (firstWindow) as the program starts: the empty first
    // window, File > New still to choose.
    explicit Newcomer(bool firstWindow = false)
    {
        app.setFileDialogs(dialogs);
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
        window = firstWindow ? app.openMainWindow() : app.newScore();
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
    // Edit > Undo names the step it takes back.
    user.app.updateEditItems(*user.window);
    const QAction* undo = user.window->findChild<QAction*>(QStringLiteral("undoMenu"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().toStdString(), "Undo Slur Notes");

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
    // Pause is offered only while the score plays.
    const auto pauseOffered = [&user] {
        const QAction* pause = user.item(*user.window, {QStringLiteral("Play"), QStringLiteral("Pause")});
        return pause != nullptr && pause->isEnabled();
    };
    EXPECT_FALSE(pauseOffered());
    ASSERT_TRUE(user.choose({QStringLiteral("Play"), QStringLiteral("Play Score")}));
    EXPECT_NE(user.item(*user.window, {QStringLiteral("Play"), QStringLiteral("Stop Play")}), nullptr);
    EXPECT_TRUE(pauseOffered());
    ASSERT_TRUE(user.choose({QStringLiteral("Play"), QStringLiteral("Stop Play")}));
    EXPECT_NE(user.item(*user.window, {QStringLiteral("Play"), QStringLiteral("Play Score")}), nullptr);
    EXPECT_FALSE(pauseOffered());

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
    QToolButton* quarter = nullptr;
    for (QToolButton* button : user.window->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("q") && button->isVisible())
            quarter = button;
    ASSERT_NE(quarter, nullptr);
    quarter->click();
    EXPECT_EQ(user.window->commandOutlet()->text().toStdString(), "q") << "the value shows in the command field";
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

// A key as the user presses it: to whichever widget holds the keys.
void pressOnFocus(QWidget& page, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &page;
    test::press(*target, key, text, modifiers);
}

// The window's Measure field clicked, the measure's number typed, Return:
// the insertion bar goes to the measure's start and the page has the keys.
void goToMeasure(ScoreWindow& window, int number)
{
    QSpinBox* field = nullptr;
    for (QSpinBox* each : window.findChildren<QSpinBox*>())
        if (each->accessibleName() == QStringLiteral("Measure"))
            field = each;
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    const QString digits = QString::number(number);
    for (const QChar digit : digits)
        pressOnFocus(*window.pageView(), Qt::Key_0 + digit.digitValue(), QString(digit));
    pressOnFocus(*window.pageView(), Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window.pageView()) << "the page has the keys again";
}

// The syllables of a score, each with its voice, measure and beat.
std::string syllablesOf(const ScoreView& score)
{
    std::string out;
    for (const LMLyric* lyric : score.lyricList())
        out += std::to_string(lyric->voiceNum()) + " " + std::to_string(lyric->measureNum()) + " @"
            + QString::number(lyric->beatPos()).toStdString() + " " + lyric->getText() + "\n";
    return out;
}

// The file dragged from a file manager and dropped on the page's middle.
bool dropFile(ScoreWindow& window, const fs::path& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QWidget& page = *window.pageView();
    const QPointF middle(page.width() / 2.0, page.height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &drop);
    return drop.isAccepted();
}

// The window whose score came from a file of this name.
ScoreWindow* windowOf(QVApp& app, const fs::path& file)
{
    for (ScoreWindow* window : app.scoreWindows())
        if (window->score() != nullptr && fs::path(window->score()->scoreName()).stem() == file.stem())
            return window;
    return nullptr;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The song's notes, staff by staff as its voices describe them.
std::string songOf(const ScoreView& score)
{
    return "treble\n" + test::describeVoice(score, 0) + "bass\n" + test::describeVoice(score, Score::voicesPerStaff);
}

// A song for two staves from the program's start, as the README's first
// minutes take it: File > New, two staves (treble and bass) in the set-up,
// its button pressed; a melody from the keypad with a dotted quarter and a
// half tied over the barline; a bass line from the bass staff's middle line;
// the words, which pass the tied note; saved, exported as MusicXML with a
// typed name, the MusicXML dropped on the window, the saved score opened
// again. Each file holds the song as typed.
TEST(FirstMinutesWindowTest, ATwoStaffSongFromFileNewToItsSavedScoreAndItsMusicXML)
{
    Newcomer user(true);
    ASSERT_NE(user.window, nullptr);
    ASSERT_EQ(user.window->score(), nullptr);

    // File > New: the set-up, two staves, the second a bass staff, the
    // button the README names pressed.
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("New")}));
    SetupDialog& setup = user.app.setupDialog();
    ASSERT_TRUE(setup.isVisible());
    auto* staves = setup.findChild<QSpinBox*>(QStringLiteral("stavesPerSystem"));
    ASSERT_NE(staves, nullptr);
    staves->setValue(2);
    QComboBox* secondClef = nullptr;
    for (QComboBox* box : setup.findChildren<QComboBox*>())
        if (auto* form = qobject_cast<QFormLayout*>(box->parentWidget()->layout()))
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(box)); label != nullptr
                && label->text() == QStringLiteral("Staff 2:"))
                secondClef = box;
    ASSERT_NE(secondClef, nullptr);
    secondClef->setCurrentIndex(secondClef->findText(QStringLiteral("Bass")));
    QPushButton* done = nullptr;
    for (QPushButton* button : setup.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Done"))
            done = button;
    ASSERT_NE(done, nullptr) << "the README's button";
    done->click();
    QApplication::processEvents();
    EXPECT_FALSE(setup.isVisible());
    ScoreWindow* song = nullptr;
    for (ScoreWindow* window : user.app.scoreWindows())
        if (window->score() != nullptr)
            song = window;
    ASSERT_NE(song, nullptr);
    user.window = song;
    song->show();
    song->activateWindow();
    test::runEventsUntil([song] { return song->isActiveWindow(); });
    song->pageView()->setFocus();
    ASSERT_EQ(song->score()->totalNumberOfStaves(), 2);
    QWidget& page = user.page();

    // The melody: four quarters (B C D B, the README's), a dotted quarter
    // and an eighth, a half tied to a quarter over the barline, a quarter.
    test::typeText(page, "q");
    test::keypad(page, 1);
    test::keypad(page, 2);
    test::keypad(page, 2);
    test::keypad(page, 3, Qt::ShiftModifier);
    test::typeText(page, "q");
    test::press(page, Qt::Key_Period, QStringLiteral("."));
    test::keypad(page, 2);
    test::typeText(page, "e");
    test::keypad(page, 2);
    test::typeText(page, "hq");
    test::keypad(page, 1);
    test::typeText(page, "q");
    test::keypad(page, 2);

    // The bass: back to the first measure, a staff down (Alt+Down), halves
    // from the bass staff's middle line (D3): G3, C3, then a whole G3.
    goToMeasure(*song, 1);
    test::press(page, Qt::Key_Down, QString(), Qt::AltModifier);
    test::typeText(page, "h");
    test::keypad(page, 4);
    test::keypad(page, 5, Qt::ShiftModifier);
    test::typeText(page, "w");
    test::keypad(page, 5);

    // The words of the second and third measures, on the treble staff: the
    // quarter tied from the half takes none.
    goToMeasure(*song, 2);
    test::press(page, Qt::Key_Up, QString(), Qt::AltModifier);
    for (const char* syllable : {"la", "li", "lo", "lu"}) {
        test::press(page, Qt::Key_L, QStringLiteral("L"), Qt::ShiftModifier);
        test::typeText(page, syllable);
        test::press(page, Qt::Key_Return, QStringLiteral("\r"));
    }
    const std::string typed = songOf(user.score());
    EXPECT_EQ(typed, "treble\n"
                     "0 @0 note 1 4\n"
                     "0 @1 note 1 5\n"
                     "0 @2 note 1 6\n"
                     "0 @3 note 1 4\n"
                     "1 @0 note 1.5 5\n"
                     "1 @1.5 note 0.5 6\n"
                     "1 @2 note 2 6 tied\n"
                     "2 @0 note 1 6\n"
                     "2 @1 note 1 7\n"
                     "bass\n"
                     "0 @0 note 2 7\n"
                     "0 @2 note 2 3\n"
                     "1 @0 note 4 7\n");
    const std::string words = syllablesOf(user.score());
    EXPECT_EQ(words, "0 1 @0 la\n0 1 @1.5 li\n0 1 @2 lo\n0 2 @1 lu\n");

    // Save: a TessarelPro score file.
    user.dialogs.savePath = user.folder.path() / "song.qv";
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("Save")}));
    ASSERT_TRUE(fs::exists(user.dialogs.savePath));

    // File > Export..., a name ending in .musicxml typed: MusicXML, the
    // bass clef, the one dot, the tie, the words on the notes that sound.
    const fs::path exported = user.folder.path() / "song-for-others.musicxml";
    user.dialogs.typedPath = exported;
    ASSERT_TRUE(user.choose({QStringLiteral("File"), QStringLiteral("Export...")}));
    const std::string xml = fileText(exported);
    ASSERT_EQ(xml.substr(0, 5), "<?xml") << exported;
    const auto count = [&xml](const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("<sign>F</sign>"), 1u);
    EXPECT_EQ(count("<sign>G</sign>"), 1u);
    EXPECT_EQ(count("<dot/>"), 1u);
    EXPECT_EQ(count("<tie type=\"start\"/>"), 1u);
    EXPECT_EQ(count("<tie type=\"stop\"/>"), 1u);
    EXPECT_EQ(count("<lyric number="), 4u);
    // Each syllable sits on its note: the step and octave written before it.
    const std::pair<const char*, const char*> sung[] {
        {"la", "<step>C</step><octave>5</octave>"}, {"li", "<step>D</step><octave>5</octave>"},
        {"lo", "<step>D</step><octave>5</octave>"}, {"lu", "<step>E</step><octave>5</octave>"}};
    std::string compact = xml;
    std::erase_if(compact, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    for (const auto& [syllable, pitch] : sung) {
        SCOPED_TRACE(syllable);
        const std::size_t text = compact.find("<text>" + std::string(syllable) + "</text>");
        ASSERT_NE(text, std::string::npos);
        const std::size_t note = compact.rfind("<notedefault", text);
        ASSERT_NE(note, std::string::npos);
        EXPECT_NE(compact.substr(note, text - note).find(pitch), std::string::npos) << compact.substr(note, text - note);
    }

    // The MusicXML dropped on the window opens as a score of its own: the
    // same notes and words.
    ASSERT_TRUE(dropFile(*song, exported));
    ASSERT_TRUE(test::runEventsUntil([&] { return windowOf(user.app, exported) != nullptr; }));
    ScoreWindow* dropped = windowOf(user.app, exported);
    ASSERT_NE(dropped->score(), nullptr);
    EXPECT_EQ(songOf(*dropped->score()), typed);
    EXPECT_EQ(syllablesOf(*dropped->score()), words);

    // The saved score, its window closed and the file opened again.
    ASSERT_TRUE(user.choose(*song, {QStringLiteral("File"), QStringLiteral("Close")}));
    ASSERT_TRUE(test::runEventsUntil([&] { return windowOf(user.app, user.dialogs.savePath) == nullptr; }));
    user.window = dropped;
    user.dialogs.openPath = user.dialogs.savePath;
    ASSERT_TRUE(user.choose(*dropped, {QStringLiteral("File"), QStringLiteral("Open...")}));
    ScoreWindow* reopened = windowOf(user.app, user.dialogs.savePath);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(songOf(*reopened->score()), typed);
    EXPECT_EQ(syllablesOf(*reopened->score()), words);
    EXPECT_EQ(user.dialogs.alerts, std::vector<std::string> {});
}

// The menu items, keys and tools the README's first minutes name, as it
// writes them ("…" stands for the menus' "..."): each is in the window, by
// that name and with that key.
TEST(FirstMinutesWindowTest, TheItemsKeysAndToolsTheReadmeNamesAreTheWindows)
{
    struct Row {
        const char* path;
        // The keys the README gives the item; null where it names none.
        const char* keys;
    };
    const Row rows[] {
        {"File > New", "Ctrl+N"},
        {"File > Open…", nullptr},
        {"File > Import > MusicXML…", nullptr},
        {"File > Import > GMN…", nullptr},
        {"File > Import > Lumora…", nullptr},
        {"File > Save", "Ctrl+S"},
        {"File > Save To…", nullptr},
        {"File > Export…", nullptr},
        {"File > Print…", nullptr},
        {"File > Save For IPad…", nullptr},
        {"File > Quit TessarelPro", "Ctrl+Q"},
        {"Edit > Undo", "Ctrl+Z"},
        {"Edit > Redo", "Ctrl+Shift+Z, Ctrl+Y"},
        {"Edit > Select All", nullptr},
        {"Edit > Select Page", nullptr},
        {"Notes > Tie Notes", nullptr},
        {"Notes > Slur Notes", "Ctrl+L"},
        {"Notes > Rests and Barlines > Insert Rests", nullptr},
        {"Notes > Lines > Build Line", nullptr},
        {"Notes > Page and Hairpins > Build Crescendo", nullptr},
        {"Play > Play Score", "F5"},
        {"Play > Play From Cursor", "Shift+F5"},
        {"Play > Record to Disk…", nullptr},
        {"Window > Keyboard", nullptr},
        {"Window > Show All Buttons", nullptr},
        {"Window > Sound Library", nullptr},
        {"Window > Audio Units", nullptr},
        {"Window > MIDI Ports", nullptr},
        {"Window > Performance Map", nullptr},
        {"Window > Network", nullptr},
        {"Window > Inspector", nullptr},
    };
    Newcomer user;
    ASSERT_NE(user.window, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        QStringList path = QString::fromUtf8(row.path).split(QStringLiteral(" > "));
        for (QString& title : path)
            title.replace(QStringLiteral("…"), QStringLiteral("..."));
        QAction* action = nullptr;
        if (path == QStringList {QStringLiteral("Edit"), QStringLiteral("Undo")}
            || path == QStringList {QStringLiteral("Edit"), QStringLiteral("Redo")}) {
            // Undo and Redo name the step they take back: found by their place.
            action = user.window->findChild<QAction*>(path[1] == QStringLiteral("Undo") ? QStringLiteral("undoMenu")
                                                                                        : QStringLiteral("redoMenu"));
        } else {
            action = user.item(*user.window, path);
        }
        ASSERT_NE(action, nullptr) << "no such item";
        QStringList keys;
        for (const QKeySequence& sequence : action->shortcuts())
            keys.push_back(sequence.toString(QKeySequence::PortableText));
        if (row.keys != nullptr) {
            EXPECT_EQ(keys.join(QStringLiteral(", ")).toStdString(), row.keys);
        }
    }
    // Show All Buttons, once chosen, is Hide All Buttons.
    ASSERT_TRUE(user.choose({QStringLiteral("Window"), QStringLiteral("Show All Buttons")}));
    EXPECT_NE(user.item(*user.window, {QStringLiteral("Window"), QStringLiteral("Hide All Buttons")}), nullptr);
    ASSERT_TRUE(user.choose({QStringLiteral("Window"), QStringLiteral("Hide All Buttons")}));

    // The tools bar's tools, and the value buttons on the second row.
    QStringList tools;
    for (QAction* action : user.window->toolActions()->actions())
        tools.push_back(action->text());
    for (const char* tool : {"Insertion", "Selection", "Page Text", "Select Score", "Slur"})
        EXPECT_TRUE(tools.contains(QString::fromUtf8(tool))) << tool << " is not among " << tools.join(", ").toStdString();
    EXPECT_EQ(user.window->toolActions()->checkedAction() != nullptr
            ? user.window->toolActions()->checkedAction()->text().toStdString()
            : std::string(),
        "Insertion")
        << "the tool a new window starts with";
    for (const char* value : {"w", "h", "q", "e", "s", "t", "."}) {
        SCOPED_TRACE(value);
        QToolButton* button = nullptr;
        for (QToolButton* each : user.window->findChildren<QToolButton*>())
            if (each->text() == QString::fromUtf8(value) && each->isVisible())
                button = each;
        ASSERT_NE(button, nullptr);
        QToolBar* bar = nullptr;
        for (QWidget* up = button->parentWidget(); up != nullptr && bar == nullptr; up = up->parentWidget())
            if (auto* each = qobject_cast<QToolBar*>(up); each != nullptr && each->parentWidget() == user.window)
                bar = each;
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(user.window->toolBarBreak(bar)) << "on the second row";
    }
    // The toolbar's Play/Stop Score.
    QStringList buttons;
    for (QToolBar* bar : user.window->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (bar->widgetForAction(action) != nullptr && bar->widgetForAction(action)->isVisible())
                buttons.push_back(action->text());
    EXPECT_TRUE(buttons.contains(QStringLiteral("Play/Stop Score"))) << buttons.join(", ").toStdString();

    // Escape picks the Selection tool, Escape again note entry.
    const auto tool = [&user] {
        const QAction* checked = user.window->toolActions()->checkedAction();
        return checked != nullptr ? checked->text().toStdString() : std::string();
    };
    test::press(user.page(), Qt::Key_Escape, QString());
    EXPECT_EQ(tool(), "Selection");
    test::press(user.page(), Qt::Key_Escape, QString());
    EXPECT_EQ(tool(), "Insertion");
}

}  // namespace
}  // namespace tessarel
