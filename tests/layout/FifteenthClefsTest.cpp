// The treble clef two octaves down and the bass clef two octaves up, read from
// MusicXML's clef-octave-change and GMN's names, are clefs of their own: the
// note on the staff's bottom line sounds two octaves from the plain clef's, the
// clef draws its "15" under or over the staff, and the score file, GMN and
// MusicXML keep which clef it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/ScoreImport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/SignInk.h"

namespace tessarel {
namespace {
namespace fifteenth_clefs_test {

struct Case {
    const char* name;
    const char* sign;
    int line;
    int octaveChange;
    const char* gmnName;
    int32_t code;
    // The note written on the staff's bottom line and its MIDI key.
    const char* step;
    int octave;
    int32_t key;
    // Whether the clef's "15" stands over the staff (else under it).
    bool figureAbove;
};

const Case cases[] = {
    {"treble clef two octaves down", "G", 2, -2, "g2-15", RoutineCode::TrebleFifteenBelowClef, "E", 2, 40, false},
    {"bass clef two octaves up", "F", 4, 2, "f4+15", RoutineCode::BassFifteenAboveClef, "G", 4, 67, true},
};

std::unique_ptr<ScoreView> imported(const Case& c)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "fifteenth-clefs";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string(c.gmnName) + ".musicxml");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                           "<score-part id=\"P1\"><part-name>Part</part-name></score-part></part-list><part id=\"P1\">"
                           "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                           "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>"
                        << c.sign << "</sign><line>" << c.line << "</line><clef-octave-change>" << c.octaveChange
                        << "</clef-octave-change></clef></attributes><note><pitch><step>" << c.step
                        << "</step><octave>" << c.octave
                        << "</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>"
                           "</score-partwise>\n";
    std::string error;
    auto score = ScoreImport::open(file, &error);
    EXPECT_TRUE(score) << error;
    return score;
}

const LMClef& firstClefOf(const ScoreView& score)
{
    return *score.pageList().front()->systemList().front()->clefList().front();
}

const LMNote* firstNoteOf(const ScoreView& score)
{
    for (const auto& image : score.measureMaster().measureAt(0, 0)->noteList())
        if (auto* note = dynamic_cast<const LMNote*>(image.get()))
            return note;
    return nullptr;
}

TEST(FifteenthClefs, ReadDrawnAndKeptAsClefsOfTheirOwn)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isAClef(c.code));
        EXPECT_TRUE(isAMoveableClef(c.code + RoutineCode::MoveableClefOffset));
        EXPECT_EQ(GuidoConverter::clefCodeFrom(c.gmnName), c.code);
        EXPECT_EQ(LMClef::guidoName(c.code), c.gmnName);
        const MusicXMLScoreWriter::ClefSign written = MusicXMLScoreWriter::clefSignOf(c.code);
        EXPECT_EQ(std::string(written.sign), c.sign);
        EXPECT_EQ(written.line, c.line);
        EXPECT_EQ(written.octave, c.octaveChange);

        const std::unique_ptr<ScoreView> score = imported(c);
        ASSERT_TRUE(score);
        const LMClef& clef = firstClefOf(*score);
        EXPECT_EQ(clef.routineCode(), c.code);
        const LMNote* note = firstNoteOf(*score);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->steps(), 0) << "the note stands on the bottom line";
        EXPECT_EQ(note->keyNote(), c.key);

        // The clef's figures, drawn clear of the staff on their side.
        test::InkDrawer ink;
        RecordingCanvas canvas;
        const_cast<LMClef&>(clef).drawImage(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
        const LMStaff& staff = *clef.staffAssoc();
        int figures = 0;
        for (const CanvasCall& call : canvas.calls()) {
            if (call.kind != CanvasCall::Kind::DrawText || call.numbers.size() < 2)
                continue;
            ++figures;
            EXPECT_EQ(call.text, "15");
            if (c.figureAbove)
                EXPECT_GT(call.numbers[1], staff.topLine());
            else
                EXPECT_LT(call.numbers[1], staff.bottomLine());
        }
        EXPECT_EQ(figures, 1);

        // The score file keeps the clef.
        std::string error;
        const std::unique_ptr<ScoreView> read = ScoreFile::decode(ScoreFile::encode(*score, ScoreFile::Kind::Typed), &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(firstClefOf(*read).routineCode(), c.code);
    }
}

}  // namespace fifteenth_clefs_test
}  // namespace
}  // namespace tessarel
