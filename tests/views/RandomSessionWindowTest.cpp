// Seeded random sessions in a score window: rounds of edits a user makes with
// keys, clicks, drags, tools, the Edit menu and every family of the menu
// commands (the Notes menu and each of its submenus, the Rhythm menu, the
// pop-up edit menus' buttons, transposition, the Measures menu's structure
// commands), each round shorter than the undo list. Undoing a round gives back
// the score's bytes from before it, and redoing it the bytes it made (the
// image-id counter held: undo does not take back ids); at the end undoing every
// record gives back the bytes the session started with, and redoing them all
// its last bytes. Insert Blank Measure and Delete Measure drop the undo list
// by design (the records would name moved measures): where one does, the
// session's start moves to the score as that command found it. The blank
// systems, kept as the whole score, keep the list.
//
// CI runs seeds 1 to 40 of six rounds, and 91, 128, 178, 231, 579, 637 and
// 646. TESSAREL_SESSION_SEEDS (count), TESSAREL_SESSION_FIRST_SEED and
// TESSAREL_SESSION_ROUNDS (rounds a seed) run longer sessions, as
// `scripts/fuzz sessions` does. TESSAREL_SESSION_DUMP names a folder for the
// encodings of a failed check.
// TESSAREL_SESSION_TRACE marks in a failure's history each action that changed
// the score without a record; TESSAREL_SESSION_STEPWISE also undoes and redoes
// each action on its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "app/MeasureActions.h"
#include "app/NotationActions.h"
#include "editing/commands/Transposer.h"
#include "interaction/menus/EditMenus.h"
#include "interaction/tools/PageTools.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

// A small generator whose numbers are the same with every standard library.
class SessionRandom {
public:
    explicit SessionRandom(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 11);
    }
    // 0 .. count - 1.
    int32_t below(int32_t count) { return static_cast<int32_t>(next() % static_cast<uint32_t>(count)); }
    bool chance(int32_t percent) { return below(100) < percent; }

private:
    uint64_t m_state;
};

struct SessionAction {
    const char* name;
    std::function<void(test::SessionWindow&, SessionRandom&, std::ostream&)> run;
    // Draws out of every hundred-odd: entering music more often than the
    // commands that need music to work on.
    int32_t weight = 1;
    // Whether the action drops every undo record (by design), told from a
    // copy of the draws it is about to make; any other action that does is
    // a fault.
    std::function<bool(SessionRandom)> dropsRecords = nullptr;
};

void setTool(test::SessionWindow& w, int32_t mode)
{
    for (QAction* action : w.window->toolActions()->actions()) {
        if (action->data().toInt() == mode) {
            action->trigger();
            return;
        }
    }
    w.score().setWhatFlag(mode);
}

// A point of the first page: a measure shown there, a beat within it, a height
// from well below to well above the first staff.
Point randomPoint(test::SessionWindow& w, SessionRandom& random, std::ostream& log)
{
    const int32_t measures = std::max(1, w.measuresOnFirstPage());
    const int32_t measure = random.below(measures);
    const float beat = static_cast<float>(random.below(8)) * 0.5f;
    const float steps = static_cast<float>(random.below(24) - 6);
    log << "(m" << measure << " b" << beat << " s" << steps << ")";
    return w.pointAt(measure, beat, steps);
}

const std::vector<SessionAction>& sessionActions()
{
    static const std::vector<SessionAction> actions {
        {"value",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                static const char* const values[] {"q", "e", "h", "s", "q.", "e3"};
                const char* value = values[random.below(6)];
                log << value;
                for (const char* at = value; *at != '\0'; ++at) {
                    if (*at == '.')
                        test::press(w.page(), Qt::Key_Period, QStringLiteral("."));
                    else
                        test::typeText(w.page(), std::string(1, *at).c_str());
                }
            },
            2},
        {"note",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const int32_t digit = 1 + random.below(5);
                const bool down = random.chance(50);
                log << digit << (down ? "v" : "^");
                test::keypad(w.page(), digit, down ? Qt::ShiftModifier : Qt::NoModifier);
            },
            4},
        {"rest", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { test::keypad(w.page(), 0); }, 2},
        {"chord",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const int32_t digit = 2 + random.below(4);
                log << digit;
                test::press(w.page(), Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
                test::keypad(w.page(), digit);
            },
            2},
        {"accidental",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const bool sharp = random.chance(50);
                log << (sharp ? "#" : "b");
                test::keypadAccidental(w.page(), sharp);
            }},
        {"arrow",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const bool left = random.chance(50);
                log << (left ? "<" : ">");
                test::press(w.page(), left ? Qt::Key_Left : Qt::Key_Right, QString());
            }},
        {"cursor",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                setTool(w, PageTools::PlaceCursor);
                w.click(randomPoint(w, random, log));
                setTool(w, PageTools::Insert);
            },
            2},
        {"select",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                setTool(w, PageTools::Select);
                w.click(randomPoint(w, random, log));
            },
            2},
        {"text",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                static const int32_t modes[] {PageTools::PageText, PageTools::MaxText, PageTools::FwdText};
                const int32_t mode = modes[random.below(3)];
                log << mode;
                setTool(w, mode);
                for (int32_t clicks = 1 + random.below(2); clicks > 0; --clicks)
                    w.click(randomPoint(w, random, log));
                setTool(w, PageTools::Insert);
            }},
        {"delete", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Delete")); }},
        {"cut", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Cut")); }},
        {"copy", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Copy")); }},
        {"paste", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Paste")); }},
        {"insert", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Insert")); }},
        {"paste over",
            [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Paste Over")); }},
        {"exact paste",
            [](test::SessionWindow& w, SessionRandom&, std::ostream&) { w.pick(QStringLiteral("Exact Paste")); }},
        // A rectangle dragged with the select or range tool: several notes at once
        // for the commands of groups (beams, ties, tuplets, chords, lines).
        {"drag",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const bool range = random.chance(40);
                log << (range ? "range" : "select");
                setTool(w, range ? PageTools::SelectRange : PageTools::Select);
                const Point from = randomPoint(w, random, log);
                w.drag(from, randomPoint(w, random, log));
                setTool(w, PageTools::Insert);
            },
            3},
        // An item of the Notes menu, of one of its submenus or of the Rhythm
        // menu: every family of notation commands (stems, ties and slurs,
        // accidentals, tuplets, beams, texts, hairpins and lines, rests and
        // barlines, voices, rhythm, beam extensions, transposition).
        {"menu",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                std::vector<QStringList> families;
                for (const QString& top : {QStringLiteral("Notes"), QStringLiteral("Rhythm")}) {
                    families.push_back({top});
                    if (const QMenu* menu = w.menuAt({top}))
                        for (const QAction* item : menu->actions())
                            if (item->menu() != nullptr)
                                families.push_back({top, item->text()});
                }
                const QStringList& family = families[static_cast<std::size_t>(random.below(static_cast<int32_t>(families.size())))];
                const std::vector<QAction*> items = w.menuItems(family);
                log << family.join(QStringLiteral(">")).toStdString() << ">";
                if (items.empty()) {
                    log << "(none)";
                    return;
                }
                QAction* item = items[static_cast<std::size_t>(random.below(static_cast<int32_t>(items.size())))];
                log << item->text().toStdString();
                if (!w.choose(family, *item))
                    log << "(off)";
            },
            12},
        // Transposition by an interval of the panel's menu, up or down.
        {"transpose",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                Transposer& transposer = w.run.app.controller().notationActions().transposer();
                const int32_t index = random.below(static_cast<int32_t>(Transposer::transTable.size()));
                const int32_t direction = random.chance(50) ? 1 : -1;
                log << Transposer::transposeText[static_cast<std::size_t>(index)] << (direction > 0 ? "^" : "v");
                transposer.setTransDirection(direction);
                transposer.setTransInterval(Transposer::transTable[static_cast<std::size_t>(index)]);
                // The item names the interval it moves by, once its menu opens.
                QAction* item = w.itemTitled({QStringLiteral("Notes")}, QStringLiteral("Transpose"));
                if (item == nullptr || !w.choose({QStringLiteral("Notes")}, *item))
                    log << "(off)";
            }},
        // A button of the pop-up edit menus beyond the Edit menu's own four:
        // slur, beam, articulations, tie, accidentals, and over a range the
        // hairpins, octavas, rests, pedal and trill lines; the arrows.
        {"pop-up",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const int32_t tag = 4 + random.below(EditMenus::lastTag - 3);
                log << tag;
                w.run.app.performMenuEdit(*w.window, tag);
            },
            2},
        // The Measures menu's blank measures and systems and its Delete
        // Measure, run as the menu runs them, a refusal's alert answered.
        {"structure",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                static const char* const names[] {"measure", "system before", "system after", "delete measure"};
                const int32_t which = random.below(4);
                log << names[which];
                Controller& controller = w.run.app.controller();
                controller.setMainWindowScore(w.window->score());
                MeasureActions actions(controller);
                switch (which) {
                case 0: actions.insertBlankMeasure(); break;
                case 1: actions.insertBlankSystemBefore(); break;
                case 2: actions.insertBlankSystemAfter(); break;
                default: actions.deleteThisMeasure([](const MeasureAlert&) { return 0; }); break;
                }
                w.window->refresh();
            },
            1,
            // The blank measure and Delete Measure; the blank systems are
            // whole-score steps, which keep the records before them.
            [](SessionRandom peek) {
                const int32_t which = peek.below(4);
                return which == 0 || which == 3;
            }},
    };
    return actions;
}

int32_t sessionSetting(const char* name, int32_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 && value < 1'000'000 ? static_cast<int32_t>(value) : fallback;
}

// With TESSAREL_SESSION_DUMP set to a folder, the encodings of a failed
// check go there, for tools/archive-dump to print.
void dumpEncodings(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
    const std::vector<uint8_t>& edited = {})
{
    const char* folder = std::getenv("TESSAREL_SESSION_DUMP");
    if (folder == nullptr || *folder == '\0')
        return;
    for (const auto& [name, bytes] : {std::pair {"expected.qv", &expected}, std::pair {"actual.qv", &actual},
             std::pair {"edited.qv", &edited}}) {
        if (bytes->empty())
            continue;
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
}

// The action of a draw: each as often as its weight says.
const SessionAction& sessionDraw(SessionRandom& random)
{
    const auto& actions = sessionActions();
    static const int32_t total = [&] {
        int32_t sum = 0;
        for (const SessionAction& action : actions)
            sum += action.weight;
        return sum;
    }();
    int32_t draw = random.below(total);
    for (const SessionAction& action : actions) {
        if (draw < action.weight)
            return action;
        draw -= action.weight;
    }
    return actions.back();
}

// Undoes `records` records and checks the bytes against `expected`, then
// redoes them and checks against `edited`; false with the failure added.
bool sessionUndoAndRedo(test::SessionWindow& w, int32_t records, const std::vector<uint8_t>& expected,
    const std::vector<uint8_t>& edited, const std::string& what, const std::string& history)
{
    w.stepThrough(records, true);
    const std::vector<uint8_t> undone = w.bytes();
    if (undone != expected) {
        dumpEncodings(expected, undone, edited);
        ADD_FAILURE() << "undo of " << what << " (" << records << " records) left other bytes, first difference at "
                      << test::firstDifference(undone, expected) << " of " << expected.size() << "\n"
                      << history;
        return false;
    }
    w.stepThrough(records, false);
    const std::vector<uint8_t> redone = w.bytes();
    if (redone != edited) {
        dumpEncodings(edited, redone);
        ADD_FAILURE() << "redo of " << what << " (" << records << " records) left other bytes, first difference at "
                      << test::firstDifference(redone, edited) << " of " << edited.size() << "\n"
                      << history;
        return false;
    }
    return true;
}

// Runs one seed; answers false at the first round whose undo or redo did not
// give back the bytes, or when undoing the whole session did not, with what
// was done added to the failure.
bool runSession(uint64_t seed, int32_t rounds)
{
    test::SessionWindow w;
    if (w.window == nullptr) {
        ADD_FAILURE() << "no window";
        return false;
    }
    // Each seed starts from an empty clipboard, whatever ran before it.
    QApplication::clipboard()->clear();
    SessionRandom random(seed);
    std::ostringstream history;
    history << "seed " << seed << "\n";
    // With TESSAREL_SESSION_TRACE set, the history marks actions that changed the
    // score without a record (an encoding before and after each one).
    const bool stepwise = std::getenv("TESSAREL_SESSION_STEPWISE") != nullptr;
    const bool tracing = stepwise || std::getenv("TESSAREL_SESSION_TRACE") != nullptr;
    // Where undoing everything must lead back to: the new score, or the score
    // as the last command that dropped the undo list found it.
    std::vector<uint8_t> start = w.bytes();
    const UndoRecord* startNewest = w.newestRecord();
    // The records made since the start: once the list holds its most, the
    // oldest of them have gone and the start cannot be reached.
    int32_t sinceStart = 0;
    for (int32_t round = 0; round < rounds; ++round) {
        std::vector<uint8_t> before = w.bytes();
        const UndoRecord* newest = w.newestRecord();
        std::ostringstream done;
        for (int32_t step = 1 + random.below(10); step > 0; --step) {
            const SessionAction& action = sessionDraw(random);
            done << " " << action.name << ":";
            const bool drops = action.dropsRecords && action.dropsRecords(random);
            // A command that drops the list lets go first of what only the
            // records held (a note out of the score that a bracket still
            // lists, which leaves the bracket as it dies): what its own record
            // gives back is the score as the drop left it.
            if (drops)
                w.score().undoer().dropRecords();
            const UndoRecord* newestBefore = w.newestRecord();
            const int32_t dropsBefore = w.score().undoer().timesDropped();
            const std::vector<uint8_t> bytesBefore =
                tracing || drops ? w.bytes() : std::vector<uint8_t> {};
            action.run(w, random, done);
            done << w.kindsSince(newestBefore);
            // A structure command on a list with no record left cannot be seen
            // to drop it: the list then holds only what it recorded either way.
            // A record it makes may stand where a dropped one stood in memory.
            if (!w.holds(newestBefore) || w.score().undoer().timesDropped() != dropsBefore
                || (drops && newestBefore == nullptr)) {
                if (!drops) {
                    ADD_FAILURE() << "seed " << seed << ": " << action.name << " dropped the undo records\n"
                                  << history.str() << "round " << round << ":" << done.str();
                    return false;
                }
                // The list now holds only what the command itself recorded;
                // undoing that gives back the score as the command found it.
                done << "(dropped)";
                const int32_t left = w.recordsSince(nullptr);
                // Stepwise, what the command recorded itself (a measure deleted)
                // is undone and redone on its own as well.
                if (stepwise && left > 0
                    && !sessionUndoAndRedo(w, left, bytesBefore, w.bytes(), "the last action",
                        history.str() + "round " + std::to_string(round) + ":" + done.str()))
                    return false;
                start = left > 0 ? bytesBefore : w.bytes();
                startNewest = nullptr;
                sinceStart = left;
                before = start;
                newest = nullptr;
                continue;
            }
            sinceStart += w.recordsSince(newestBefore);
            // With TESSAREL_SESSION_STEPWISE set, each action is undone and
            // redone on its own as well, which names the first one at fault.
            const int32_t stepRecords = stepwise ? w.recordsSince(newestBefore) : 0;
            if (stepRecords > 0 && stepRecords < static_cast<int32_t>(Undoer::maxRecords)
                && !sessionUndoAndRedo(w, stepRecords, bytesBefore, w.bytes(), "the last action",
                    history.str() + "round " + std::to_string(round) + ":" + done.str()))
                return false;
            // An edit no record covers is what undo cannot take back.
            if (tracing && w.recordsSince(newestBefore) == 0 && w.bytes() != bytesBefore)
                done << "(unrecorded)";
        }
        QApplication::processEvents();
        history << "round " << round << ":" << done.str() << "\n";
        const int32_t records = w.recordsSince(newest);
        if (records >= static_cast<int32_t>(Undoer::maxRecords))
            continue;
        if (!sessionUndoAndRedo(w, records, before, w.bytes(), "round " + std::to_string(round), history.str()))
            return false;
    }
    // Everything undone gives back the start, everything redone the end.
    if (sinceStart < static_cast<int32_t>(Undoer::maxRecords)
        && !sessionUndoAndRedo(w, w.recordsSince(startNewest), start, w.bytes(), "the whole session", history.str()))
        return false;
    // Quitting frees every object of the session, also those only undo records
    // and the entry knew.
    return true;
}

TEST(RandomSessionWindowTest, UndoAndRedoOfEveryRoundGiveBackTheScoresBytes)
{
    const int32_t rounds = sessionSetting("TESSAREL_SESSION_ROUNDS", 6);
    if (std::getenv("TESSAREL_SESSION_SEEDS") == nullptr) {
        for (uint64_t seed = 1; seed <= 40; ++seed)
            runSession(seed, rounds);
        // Sessions that once ended reading freed notes when the score closed: a
        // slur over a note only an undo record held (91), a tie from a note
        // whose record a structure command dropped (231); one whose redo of an
        // added articulation measured its note otherwise than the command (128);
        // ones whose undo gave back areas a blank system or measure had left
        // from before it moved a triplet (178, 637) or that the dropped records
        // had left under a bracket reaching to a note they freed (579), and a
        // deletion that put back notes a swallowed tie had taken out (646).
        for (const uint64_t seed : {91, 128, 178, 231, 579, 637, 646})
            runSession(seed, rounds);
        return;
    }
    const int32_t seeds = sessionSetting("TESSAREL_SESSION_SEEDS", 1);
    const int32_t first = sessionSetting("TESSAREL_SESSION_FIRST_SEED", 1);
    for (int32_t seed = first; seed < first + seeds; ++seed)
        runSession(static_cast<uint64_t>(seed), rounds);
}

}  // namespace
}  // namespace tessarel
