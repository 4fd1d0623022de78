/*
 * Runs a table of line- and page-break commands, each on a freshly built score, and requires the
 * music to come out unchanged. An entry carries a label, a cursor measure and a function to run.
 * The loop at the end fills the score, takes its music() fingerprint, runs the entry and compares.
 * A new layout command is covered by adding an entry.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {

using test::BreakScore;

// No layout command deletes a measure that holds music, and the music (every
// object's measure, beat and voice, in order) is the same before and after.
TEST(BreakInvariant, NoLayoutCommandLosesOrMovesMusic)
{
    struct Command {
        std::string name;
        int32_t cursor;
        std::function<void(BreakScore&)> run;
    };
    // The measures and indexes fit the score built below: 24 measures in six systems of 4, three
    // systems to a page. Measure 23 is the last one, system(3) opens the second page, and a pull
    // of 30 asks for more than the score has.
    std::vector<Command> commands {
        {"wrap forward the first measure", 0, [](BreakScore& s) { s.mover().wrapMeasureForward(); }},
        {"wrap forward the last measure", 23, [](BreakScore& s) { s.mover().wrapMeasureForward(); }},
        {"wrap backward", 4, [](BreakScore& s) { s.mover().wrapMeasureBackward(); }},
        {"push one from the first system", 0, [](BreakScore& s) { s.mover().sendMeasuresFromSystem(1, s.system(0)); }},
        {"push three into the last system", 0,
            [](BreakScore& s) { s.mover().sendMeasuresFromSystem(3, s.system(4)); }},
        {"pull two into the first system", 0, [](BreakScore& s) { s.mover().getMeasuresToSystem(2, s.system(0)); }},
        {"pull past what the run holds", 0, [](BreakScore& s) { s.mover().getMeasuresToSystem(30, s.system(3)); }},
        {"adjust the last page", 0, [](BreakScore& s) { s.mover().adjustLastPageFrom(s.system(3), 2); }},
        {"last system to one measure", 0,
            [](BreakScore& s) { s.breaker().adjustLastSystem(1, *s.score.lastSystemInScore()); }},
    };
    // The captures are by value because the functions run only after these loops have ended.
    for (int32_t scope = 0; scope <= 2; ++scope)
        for (int32_t count : {1, 2, 3, 5, 7})
            commands.push_back({"measures per system, scope " + std::to_string(scope) + ", " + std::to_string(count),
                5, [scope, count](BreakScore& s) { s.breaker().formatMeasuresInSystem(scope, count); }});
    for (int32_t type = 0; type <= 1; ++type)
        for (int32_t count : {1, 2, 4, 6})
            for (int32_t cursor : {0, 14})
                commands.push_back({"systems per page, type " + std::to_string(type) + ", " + std::to_string(count)
                        + " from measure " + std::to_string(cursor),
                    cursor, [type, count](BreakScore& s) {
                        s.formatter().setSysWrapType(type);
                        s.wrapper().formatSystemsOnPage(count, type == 1);
                    }});
    commands.push_back({"system forward", 0, [](BreakScore& s) { s.wrapper().wrapSystemForward(false); }});
    commands.push_back({"system forward from the last page", 20, [](BreakScore& s) { s.wrapper().wrapSystemForward(true); }});
    commands.push_back({"system backward", 12, [](BreakScore& s) { s.wrapper().wrapSystemBackward(false); }});
    // The pages are recalculated after the split, since the layout check compares every page's
    // first and last measure with its systems.
    commands.push_back({"force one system", 0, [](BreakScore& s) {
        s.wrapper().forceSystemsOnPage(s.page(0), 1);
        s.wrapper().recalcPagesToEndFrom(s.page(0));
    }});

    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        BreakScore s(3, 2, 4, 2);
        s.fill();
        // Joins the last three measures of the third system, so the commands also meet a
        // multi-measure rest. It is placed before the fingerprint is taken.
        s.multiMeasureRest(9, 11);
        const auto before = s.music();
        s.cursorAt(command.cursor);
        command.run(s);
        // The fingerprint contains object addresses, so replacing a note with an equal copy would
        // fail too.
        EXPECT_EQ(s.music(), before);
        s.expectConsistentLayout();
        // Measures beyond the music hold nothing.
        for (int32_t m = 24; m < s.measureCount(); ++m)
            EXPECT_TRUE(System::measureIsEmpty(s.score, m)) << "measure " << m;
        EXPECT_EQ(s.controller.activity(), Controller::Idle);
    }
}

}  // namespace
}  // namespace tessarel
