#pragma once

// A score window's menu items tried one by one as a user would, each on a
// fresh copy of a small string quartet (three bars, a slur over five notes,
// a tie, a text and a dynamic) with its first two bars selected: whether the
// item left the saved score as it was, or its Undo, named after the item
// ("Undo Flip Stem"), gives back the score's bytes and its Redo the changed
// bytes. For window tests.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "interaction/tools/PageTools.h"
#include "document/entry/EntryContext.h"
#include "tests/support/ComparableScoreBytes.h"
#include "tests/support/PagePoints.h"
#include "views/ScoreWindow.h"

namespace tessarel::test {

struct MenuWalk {
    // The titles from the menu bar down to the item.
    using Path = std::vector<QString>;

    static std::string nameOf(const Path& path)
    {
        std::string name;
        for (const QString& title : path)
            name += (name.empty() ? "" : " > ") + title.toStdString();
        return name;
    }

    // Four staves, 4/4, three bars: the first violin's eighths under a slur
    // over five notes and tied across the barline, a text and a dynamic in
    // bar 1; the others in quarters and halves.
    static std::string quartetMusicXml()
    {
        const auto note = [](const char* step, int octave, const char* type, int duration,
                              const std::string& extra = {}, const std::string& notations = {}) {
            std::string text = "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave)
                + "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "<type>" + type
                + "</type>";
            if (!notations.empty())
                text += "<notations>" + notations + "</notations>";
            return text + "</note>";
        };
        const auto attributes = [](const char* sign, int line) {
            return "<attributes><divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                   "<beat-type>4</beat-type></time><clef><sign>"
                + std::string(sign) + "</sign><line>" + std::to_string(line) + "</line></clef></attributes>";
        };
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>";
        const char* names[] {"Violin I", "Violin II", "Viola", "Cello"};
        for (int part = 0; part < 4; ++part)
            xml += "<score-part id=\"P" + std::to_string(part + 1) + "\"><part-name>" + names[part]
                + "</part-name></score-part>";
        xml += "</part-list>";
        // Violin I.
        xml += "<part id=\"P1\"><measure number=\"1\">" + attributes("G", 2)
            + "<direction placement=\"above\"><direction-type><words>dolce</words></direction-type></direction>"
              "<direction placement=\"below\"><direction-type><dynamics><p/></dynamics></direction-type></direction>"
            + note("C", 5, "eighth", 1, {}, "<slur type=\"start\" number=\"1\"/>") + note("D", 5, "eighth", 1)
            + note("E", 5, "eighth", 1) + note("F", 5, "eighth", 1)
            + note("G", 5, "eighth", 1, {}, "<slur type=\"stop\" number=\"1\"/>") + note("F", 5, "eighth", 1)
            + note("E", 5, "quarter", 2, "<tie type=\"start\"/>", "<tied type=\"start\"/>")
            + "</measure><measure number=\"2\">"
            + note("E", 5, "quarter", 2, "<tie type=\"stop\"/>", "<tied type=\"stop\"/>") + note("D", 5, "quarter", 2)
            + note("C", 5, "half", 4) + "</measure><measure number=\"3\">" + note("B", 4, "whole", 8)
            + "</measure></part>";
        const struct {
            const char* sign;
            int line;
            int octave;
        } lower[] {{"G", 2, 4}, {"C", 3, 3}, {"F", 4, 2}};
        for (int part = 0; part < 3; ++part) {
            const int octave = lower[part].octave;
            xml += "<part id=\"P" + std::to_string(part + 2) + "\"><measure number=\"1\">"
                + attributes(lower[part].sign, lower[part].line) + note("G", octave, "quarter", 2)
                + note("A", octave, "quarter", 2) + note("B", octave, "half", 4)
                + "</measure><measure number=\"2\">" + note("C", octave + 1, "half", 4)
                + note("G", octave, "half", 4) + "</measure><measure number=\"3\">" + note("C", octave, "whole", 8)
                + "</measure></part>";
        }
        return xml + "</score-partwise>\n";
    }

    // The quartet as a score file in `folder`, read as the program reads
    // MusicXML; empty when it was not written.
    static std::filesystem::path writeQuartet(QVApp& app, const std::filesystem::path& folder)
    {
        const std::filesystem::path xml = folder / "quartet.musicxml";
        {
            std::ofstream out(xml, std::ios::binary);
            out << quartetMusicXml();
        }
        ScoreWindow* window = app.openFile(xml);
        if (window == nullptr || window->score() == nullptr)
            return {};
        const std::filesystem::path saved = folder / "quartet.qv";
        std::string error;
        const bool written = ScoreFile::save(*window->score(), saved, &error);
        close(*window);
        return written ? saved : std::filesystem::path();
    }

    // The items of the menus that act on a score: Edit but for Undo, Redo
    // and the preferences, Measures, Notes, Rhythm and Window > Text, from
    // the menus as the window built them; an item ending in "..." opens a
    // panel or dialog and is tried through its panel's own tests.
    static std::vector<Path> scoreItems(ScoreWindow& window)
    {
        std::vector<Path> found;
        for (QAction* top : window.menuBar()->actions()) {
            const QString title = top->text();
            if (top->menu() == nullptr)
                continue;
            if (title == QStringLiteral("Window")) {
                for (QAction* sub : top->menu()->actions())
                    if (sub->menu() != nullptr && sub->text() == QStringLiteral("Text"))
                        collect(*sub->menu(), {title, sub->text()}, found);
            } else if (title == QStringLiteral("Edit") || title == QStringLiteral("Measures")
                || title == QStringLiteral("Notes") || title == QStringLiteral("Rhythm")) {
                collect(*top->menu(), {title}, found);
            }
        }
        return found;
    }

    static QAction* find(ScoreWindow& window, const Path& path)
    {
        QList<QAction*> actions = window.menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& title : path) {
            found = nullptr;
            for (QAction* action : actions)
                if (action->text() == title)
                    found = action;
            if (found == nullptr)
                return nullptr;
            if (found->menu() != nullptr)
                actions = found->menu()->actions();
        }
        return found;
    }

    static std::vector<uint8_t> bytesOf(QVApp& app, ScoreView& score) { return comparableScoreBytes(app, score); }

    // Bars 1 and 2 of every staff selected, the cursor in bar 1.
    static void selectFirstBars(QVApp& app, ScoreWindow& window) { selectBars(app, window, 2, false); }

    // The first `bars` bars of every staff selected, the cursor in bar 1:
    // every object of theirs, or only those placed at a beat.
    static void selectBars(QVApp& app, ScoreWindow& window, int32_t bars, bool everything)
    {
        selectArea(app, window, {0, bars, 0, window.score()->measureMaster().voiceCount()}, everything);
    }

    // Bars and staves, the first of each counted from 0.
    struct Area {
        int32_t firstBar = 0;
        int32_t bars = 1;
        int32_t firstStaff = 0;
        int32_t staves = 1;
    };

    // The objects of the area's bars and staves selected, every one or only
    // those placed at a beat; the cursor in bar 1.
    static void selectArea(QVApp& app, ScoreWindow& window, const Area& area, bool everything)
    {
        ScoreView& score = *window.score();
        app.controller().setMainWindowScore(&score);
        score.setCursor(0, 0);
        score.setWhatFlag(2);
        score.clearEditListAndUpdate();
        const MeasureMaster& measures = score.measureMaster();
        for (int32_t voice = 0; voice < measures.voiceCount(); ++voice) {
            const int32_t staff = voice / Score::voicesPerStaff;
            if (staff < area.firstStaff || staff >= area.firstStaff + area.staves)
                continue;
            for (int32_t measure = area.firstBar; measure < area.firstBar + area.bars; ++measure)
                if (const Measure* bar = measures.measureAt(voice, measure))
                    for (const auto& image : bar->noteList())
                        if (image && (everything || image->beatPos() >= 0.0f))
                            score.appendToEditList(image);
        }
        window.refresh();
        app.updateEditItems(window);
    }

    // The score's window closed, its changes let go.
    static void close(ScoreWindow& window)
    {
        window.close();
        QApplication::processEvents();
    }

    struct Outcome {
        // Empty when the item left the score or undid and redid to the byte.
        std::string fault;
        bool changed = false;
    };

    // The item tried on a fresh window of the score file. A question the item
    // asks is answered with its first button.
    static Outcome tryItem(QVApp& app, const std::filesystem::path& scoreFile, const Path& path)
    {
        Outcome outcome;
        ScoreWindow* window = app.openFile(scoreFile);
        if (window == nullptr || window->score() == nullptr) {
            outcome.fault = "the score did not open";
            return outcome;
        }
        selectFirstBars(app, *window);
        return outcomeIn(app, *window, path);
    }

    // The same in a window the caller opened and prepared (its selection,
    // its cursor), which it closes.
    static Outcome outcomeIn(QVApp& app, ScoreWindow& shown, const Path& path)
    {
        Outcome outcome;
        ScoreWindow* window = &shown;
        QAction* item = find(*window, path);
        QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
        QAction* redo = window->findChild<QAction*>(QStringLiteral("redoMenu"));
        if (item == nullptr || undo == nullptr || redo == nullptr) {
            outcome.fault = "the item is gone";
            close(*window);
            return outcome;
        }
        const std::vector<uint8_t> before = bytesOf(app, *window->score());
        choose(*item);
        if (window->score() == nullptr) {
            outcome.fault = "the score went";
            return outcome;
        }
        const std::vector<uint8_t> after = bytesOf(app, *window->score());
        outcome.changed = after != before;
        if (outcome.changed) {
            // Undo is offered at once, before the Edit menu is opened again.
            // Undo says what it undoes: the item's own title.
            const QString named = QStringLiteral("Undo ") + path.back();
            if (!undo->isEnabled())
                outcome.fault = "changed the score with Undo greyed out";
            else if (undo->text() != named)
                outcome.fault = "Undo reads \"" + undo->text().toStdString() + "\", not \"" + named.toStdString() + "\"";
            else {
                undo->trigger();
                // For the one chasing a fault: the three states as files
                // (tools/archive-dump shows them) in the folder named.
                if (const char* folder = std::getenv("MENUWALK_DUMP"))
                    dumpStates(folder, {{"before.qv", before}, {"after.qv", after}, {"undone.qv", bytesOf(app, *window->score())}});
                if (bytesOf(app, *window->score()) != before)
                    outcome.fault = "Undo did not give the score back";
                else if (!redo->isEnabled())
                    outcome.fault = "Redo greyed out after Undo";
                else {
                    redo->trigger();
                    if (const char* folder = std::getenv("MENUWALK_DUMP"))
                        dumpStates(folder, {{"redone.qv", bytesOf(app, *window->score())}});
                    if (bytesOf(app, *window->score()) != after)
                        outcome.fault = "Redo did not give the change back";
                }
            }
        }
        close(*window);
        return outcome;
    }

    // The item chosen as the user chooses it: its menus shown first (showing
    // validates the items), then the item, only while it is enabled. A
    // question it asks is answered with its first button. Answers whether
    // it ran.
    static bool choose(QAction& item)
    {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (!box->buttons().isEmpty())
                    box->buttons().front()->click();
        });
        answer.start(20);
        for (QMenu* menu = qobject_cast<QMenu*>(item.parent()); menu != nullptr;
             menu = qobject_cast<QMenu*>(menu->parent()))
            emit menu->aboutToShow();
        const bool enabled = item.isEnabled();
        if (enabled)
            item.trigger();
        QApplication::processEvents();
        answer.stop();
        return enabled;
    }

    // The insertion cursor put at a beat of a bar (from 0) on a staff (from
    // 0) by a click of the cursor tool on the staff's middle line.
    static bool placeCursor(ScoreWindow& window, int32_t measure, float beat, int32_t staff)
    {
        ScoreView& score = *window.score();
        const System* system = score.findSystemFromMeasure(measure);
        const MSpine* spine = score.spineFromMeasure(measure);
        if (system == nullptr || spine == nullptr || staff < 0
            || staff >= static_cast<int32_t>(system->staffList().size()))
            return false;
        const LMStaff& line = *system->staffList()[static_cast<std::size_t>(staff)];
        const QPointF pixel = pagePixelOf(window, {spine->getBeatPos(beat) + line.x1(), line.y1() + line.staffSpace() * 4.0});
        const int32_t tool = score.whatFlag();
        score.setWhatFlag(PageTools::PlaceCursor);
        QWidget& page = *window.pageView();
        QMouseEvent down(QEvent::MouseButtonPress, pixel, page.mapToGlobal(pixel), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&page, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, pixel, page.mapToGlobal(pixel), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(&page, &up);
        score.setWhatFlag(tool);
        return score.entryContext().cMeasure() == measure && score.gStaffNumber() == staff;
    }

    // Score states as files in the folder, for the one chasing a fault
    // (tools/archive-dump shows them).
    static void dumpStates(
        const std::filesystem::path& folder, std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> states)
    {
        for (const auto& [name, bytes] : states)
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:

    static void collect(QMenu& menu, const Path& above, std::vector<Path>& found)
    {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const QString title = action->text();
            Path path = above;
            path.push_back(title);
            if (action->menu() != nullptr) {
                collect(*action->menu(), path, found);
                continue;
            }
            if (title.endsWith(QStringLiteral("...")) || action->objectName() == QStringLiteral("undoMenu")
                || action->objectName() == QStringLiteral("redoMenu"))
                continue;
            found.push_back(std::move(path));
        }
    }
};

}  // namespace tessarel::test
