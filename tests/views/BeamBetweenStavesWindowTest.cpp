// A piano part's beams that run between its two staves, opened in a window
// and edited as a user edits them: every command that sets the groups' stems
// again keeps each stem pointing from its staff towards the other and the
// beam between the staves, and undo and redo give back the score's bytes.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/NotationActions.h"
#include "editing/commands/Transposer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {
namespace beam_between_staves_window_test {

// The window of a fixture, opened as File > Open opens it.
struct OpenedWindow : test::SessionWindow {
    explicit OpenedWindow(const char* file)
    {
        window = inLayoutMode(
            run.app.openFile(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "piano-staves" / file));
    }
};

// The beam groups of the score, each once.
std::vector<const LMBeam*> beamsOf(const ScoreView& score)
{
    std::vector<const LMBeam*> found;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            if (const Measure* held = store.measureAt(voice, m); held != nullptr)
                for (const auto& image : held->noteList()) {
                    const BeamMember member(image.get());
                    if (member.isUsable() && member.beam()
                        && std::find(found.begin(), found.end(), member.beam().get()) == found.end())
                        found.push_back(member.beam().get());
                }
    return found;
}

// Every group reaches from one staff to the other, each stem pointing towards
// the other staff and ending between the two staves.
void expectBetweenTheStaves(const ScoreView& score, std::size_t groups, const std::string& when)
{
    const std::vector<const LMBeam*> beams = beamsOf(score);
    ASSERT_EQ(beams.size(), groups) << when;
    for (std::size_t b = 0; b < beams.size(); ++b) {
        const auto [upper, lower] = LMBeam::outerStavesOf(beams[b]->noteList());
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(upper, lower) << when << ", group " << b;
        for (const LMImage* member : beams[b]->noteList()) {
            SCOPED_TRACE(when + ", group " + std::to_string(b) + ", beat " + std::to_string(member->beatPos()));
            const bool above = member->staffAssoc() == upper;
            EXPECT_EQ(static_cast<const LMNote*>(member)->direction(), above ? -1 : 1);
            EXPECT_LT(member->y2(), upper->bottomLine());
            EXPECT_GT(member->y2(), lower->topLine());
        }
    }
}

// Undo of what the step recorded gives back the bytes before it, redo the
// bytes it left, twice over.
void expectUndoAndRedoExact(
    OpenedWindow& w, std::size_t groups, const std::function<void()>& step, const std::string& what)
{
    const std::vector<uint8_t> before = w.bytes();
    const UndoRecord* newest = w.newestRecord();
    step();
    const int32_t records = w.recordsSince(newest);
    ASSERT_GT(records, 0) << what;
    const std::vector<uint8_t> edited = w.bytes();
    for (int32_t cycle = 0; cycle < 2; ++cycle) {
        for (int32_t i = 0; i < records; ++i)
            w.undo();
        const std::vector<uint8_t> undone = w.bytes();
        EXPECT_TRUE(undone == before) << what << ": undo differs at byte " << test::firstDifference(undone, before);
        expectBetweenTheStaves(w.score(), groups, what + " undone");
        for (int32_t i = 0; i < records; ++i)
            w.redo();
        const std::vector<uint8_t> redone = w.bytes();
        EXPECT_TRUE(redone == edited) << what << ": redo differs at byte " << test::firstDifference(redone, edited);
        expectBetweenTheStaves(w.score(), groups, what + " redone");
    }
}

void transpose(OpenedWindow& w, int32_t direction, std::size_t interval)
{
    Transposer& transposer = w.run.app.controller().notationActions().transposer();
    transposer.setTransDirection(direction);
    transposer.setTransInterval(Transposer::transTable[interval]);
    QAction* item = w.itemTitled({QStringLiteral("Notes")}, QStringLiteral("Transpose"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(w.choose({QStringLiteral("Notes")}, *item));
}

}  // namespace beam_between_staves_window_test

using beam_between_staves_window_test::expectBetweenTheStaves;
using beam_between_staves_window_test::expectUndoAndRedoExact;
using beam_between_staves_window_test::OpenedWindow;
using beam_between_staves_window_test::transpose;

// Everything selected and transposed, up and down by several intervals (a
// transposition sets the groups' stems again): the beams stay between the
// staves, and each step undoes and redoes to the byte, the first one too, which
// finds the beams as the file laid them out (at the height its stem ends give,
// or with the stems it set before the notes were spaced).
TEST(BeamBetweenStavesWindowTest, ATranspositionKeepsTheBeamsBetweenTheStaves)
{
    const std::pair<const char*, std::size_t> files[] {
        {"cross-staff-beams-transposed.musicxml", 2},
        {"cross-staff-beams-slant.musicxml", 8},
        {"cross-staff-beams-slant-stem-ends.musicxml", 8},
    };
    for (const auto& [file, groups] : files) {
        SCOPED_TRACE(file);
        OpenedWindow w(file);
        ASSERT_NE(w.window, nullptr);
        expectBetweenTheStaves(w.score(), groups, "opened");
        ASSERT_TRUE(w.pick(QStringLiteral("Select All")));
        // Up a second, down a third, up a fifth.
        const std::pair<int32_t, std::size_t> steps[] {{1, 4}, {-1, 7}, {1, 14}};
        for (const auto& [direction, interval] : steps) {
            const std::string what
                = "transposed " + std::to_string(direction) + " by " + std::string(Transposer::transposeText[interval]);
            expectUndoAndRedoExact(w, groups,
                [&w, direction = direction, interval = interval] { transpose(w, direction, interval); }, what);
            expectBetweenTheStaves(w.score(), groups, what);
        }
    }
}

}  // namespace
}  // namespace tessarel
