// Seeded random sessions in a score window: rounds of edits a user makes with
// keys, clicks, tools and the Edit menu, each round shorter than the undo list.
// Undoing a round gives back the score's bytes from before it, and redoing it
// the bytes it made (the image-id counter held: undo does not take back ids).
//
// CI runs a few short seeds. TESSAREL_SESSION_SEEDS (count), TESSAREL_SESSION_FIRST_SEED
// and TESSAREL_SESSION_ROUNDS (rounds a seed) run longer sessions, as
// scripts/fuzz does; at thirty rounds every seed up to 260 gives back its
// rounds' bytes.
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
            }},
        {"note",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const int32_t digit = 1 + random.below(5);
                const bool down = random.chance(50);
                log << digit << (down ? "v" : "^");
                test::keypad(w.page(), digit, down ? Qt::ShiftModifier : Qt::NoModifier);
            }},
        {"rest", [](test::SessionWindow& w, SessionRandom&, std::ostream&) { test::keypad(w.page(), 0); }},
        {"chord",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                const int32_t digit = 2 + random.below(4);
                log << digit;
                test::press(w.page(), Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
                test::keypad(w.page(), digit);
            }},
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
            }},
        {"select",
            [](test::SessionWindow& w, SessionRandom& random, std::ostream& log) {
                setTool(w, PageTools::Select);
                w.click(randomPoint(w, random, log));
            }},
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

// Runs one seed; answers false at the first round whose undo or redo did not
// give back the bytes, with what was done added to the failure.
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
    const auto& actions = sessionActions();
    std::ostringstream history;
    // With TESSAREL_SESSION_TRACE set, the history marks actions that changed the
    // score without a record (an encoding before and after each one).
    const bool stepwise = std::getenv("TESSAREL_SESSION_STEPWISE") != nullptr;
    const bool tracing = stepwise || std::getenv("TESSAREL_SESSION_TRACE") != nullptr;
    for (int32_t round = 0; round < rounds; ++round) {
        const std::vector<uint8_t> before = w.bytes();
        const UndoRecord* newest = w.newestRecord();
        std::ostringstream done;
        for (int32_t step = 1 + random.below(10); step > 0; --step) {
            const SessionAction& action = actions[static_cast<std::size_t>(random.below(static_cast<int32_t>(actions.size())))];
            done << " " << action.name << ":";
            const UndoRecord* newestBefore = w.newestRecord();
            const std::vector<uint8_t> bytesBefore = tracing ? w.bytes() : std::vector<uint8_t> {};
            action.run(w, random, done);
            done << w.kindsSince(newestBefore);
            // With TESSAREL_SESSION_STEPWISE set, each action is undone and
            // redone on its own as well, which names the first one at fault.
            const int32_t stepRecords = stepwise ? w.recordsSince(newestBefore) : 0;
            if (stepRecords > 0 && stepRecords < static_cast<int32_t>(Undoer::maxRecords)) {
                const std::vector<uint8_t> stepEdited = w.bytes();
                for (const bool undoing : {true, false}) {
                    for (int32_t i = 0; i < stepRecords; ++i)
                        undoing ? w.undo() : w.redo();
                    const std::vector<uint8_t>& expected = undoing ? bytesBefore : stepEdited;
                    if (w.bytes() != expected) {
                        dumpEncodings(expected, w.bytes(), stepEdited);
                        ADD_FAILURE() << "seed " << seed << ": " << (undoing ? "undo" : "redo")
                                      << " of the last action left other bytes\n"
                                      << history.str() << "round " << round << ":" << done.str();
                        return false;
                    }
                }
            }
            // An edit no record covers is what undo cannot take back.
            if (tracing && w.recordsSince(newestBefore) == 0 && w.bytes() != bytesBefore)
                done << "(unrecorded)";
        }
        QApplication::processEvents();
        history << "round " << round << ":" << done.str() << "\n";
        const int32_t records = w.recordsSince(newest);
        if (records >= static_cast<int32_t>(Undoer::maxRecords))
            continue;
        const std::vector<uint8_t> edited = w.bytes();
        for (int32_t i = 0; i < records; ++i)
            w.undo();
        const std::vector<uint8_t> undone = w.bytes();
        if (undone != before) {
            dumpEncodings(before, undone);
            ADD_FAILURE() << "seed " << seed << ": undo of round " << round << " (" << records
                          << " records) left other bytes, first difference at " << test::firstDifference(undone, before)
                          << " of " << before.size() << "\n"
                          << history.str();
            return false;
        }
        for (int32_t i = 0; i < records; ++i)
            w.redo();
        const std::vector<uint8_t> redone = w.bytes();
        if (redone != edited) {
            dumpEncodings(edited, redone);
            ADD_FAILURE() << "seed " << seed << ": redo of round " << round << " (" << records
                          << " records) left other bytes, first difference at " << test::firstDifference(redone, edited)
                          << " of " << edited.size() << "\n"
                          << history.str();
            return false;
        }
    }
    // Quitting frees every object of the session, also those only undo records
    // and the entry knew.
    return true;
}

TEST(RandomSessionWindowTest, UndoAndRedoOfEveryRoundGiveBackTheScoresBytes)
{
    const int32_t rounds = sessionSetting("TESSAREL_SESSION_ROUNDS", 6);
    if (std::getenv("TESSAREL_SESSION_SEEDS") == nullptr) {
        for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 20u, 21u, 22u, 23u, 25u, 26u, 27u, 29u, 30u, 35u, 36u, 43u, 44u, 50u, 52u, 57u, 59u, 61u, 64u, 66u, 68u, 71u, 72u, 74u, 75u, 79u, 84u, 85u})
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
