// Words, tempo marks and syllables of an imported score stand clear of each
// other and of the music, measured on what is drawn: each note, rest and
// dynamic by its ink, each text by its frame, each syllable by its box. The
// fixtures (tests/fixtures/page-signs) are small MusicXML files that MuseScore
// reads alike: a hymn of three verses with long syllables under eighths, a
// dynamic under its first note and a ledger-line note; tempo words beside
// metronome marks, given in one direction and in several, one of them twice;
// staff texts over and under beamed eighths; a system opening on a dynamic
// over the staff, where its measure number stands; a first ending over high
// notes; words placed under a sung staff
// where its syllables stand, and a hairpin whose end the file offsets onto the
// final barline; a pedal line under two verses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/text/StringMetrics.h"
#include "tests/support/SignInk.h"

namespace tessarel {
namespace {
namespace page_signs_clear_test {

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

std::string box(const Rect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << " " << r.width << " x " << r.height << ")";
    return out.str();
}

struct Placed {
    std::string name;
    Rect rect;
    const LMStaff* staff = nullptr;
};

// Every sign of the score that must touch nothing, and the music's ink.
struct Gathered {
    std::vector<Placed> signs;
    std::vector<Placed> music;
};

Gathered gathered(ScoreView& score, test::InkDrawer& ink)
{
    Gathered page;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr || measure->hidden())
                continue;
            for (const auto& image : measure->noteList()) {
                const int32_t code = image->routineCode();
                if (isALyric(code)) {
                    const auto* lyric = dynamic_cast<const LMLyric*>(image.get());
                    page.signs.push_back({"syllable \"" + lyric->getText() + "\"", lyric->getImageRect(), lyric->staffAssoc()});
                } else if (isANoteOrRest(code) || isADynamic(code)) {
                    if (const std::optional<Rect> drawn = test::inkOf(*image, ink, false))
                        page.music.push_back({isADynamic(code) ? "a dynamic" : "a note or rest", *drawn, image->staffAssoc()});
                } else if (code == LMGraphics::hairpinCode || code == LMGraphics::pedalLineCode) {
                    // The fixtures' hairpins and pedal lines stay on one system: their ink is one piece.
                    if (const std::optional<Rect> drawn = test::inkOf(*image, ink))
                        page.music.push_back({code == LMGraphics::hairpinCode ? "a hairpin" : "a pedal line", *drawn,
                            image->staffAssoc()});
                }
            }
        }
    }
    for (const auto& text : score.textList())
        if (text->staffAssoc() != nullptr)
            page.signs.push_back({"text \"" + text->string() + "\"", text->bounds(), text->staffAssoc()});
    return page;
}

// One line for each sign that meets another sign, its staff's lines or the
// music of its staff.
std::string problemsOf(ScoreView& score, test::InkDrawer& ink)
{
    const Gathered page = gathered(score, ink);
    std::ostringstream out;
    for (std::size_t i = 0; i < page.signs.size(); ++i) {
        const Placed& sign = page.signs[i];
        for (std::size_t j = i + 1; j < page.signs.size(); ++j)
            if (overlap(sign.rect, page.signs[j].rect))
                out << sign.name << " " << box(sign.rect) << " on " << page.signs[j].name << " " << box(page.signs[j].rect) << "\n";
        for (const Placed& music : page.music)
            if (music.staff == sign.staff && overlap(sign.rect, music.rect))
                out << sign.name << " " << box(sign.rect) << " on " << music.name << " " << box(music.rect) << "\n";
        const LMStaff& staff = *sign.staff;
        // On the side the file places it: "staccato" and "subito" under the staff, every other text over it.
        if (sign.name.rfind("text ", 0) == 0) {
            const bool under = sign.name == "text \"staccato\"" || sign.name == "text \"subito\""
                || sign.name == "text \"espressivo\"";
            if (under ? sign.rect.maxY() > staff.bottomLine() : sign.rect.y < staff.topLine())
                out << sign.name << " " << box(sign.rect) << " not " << (under ? "under" : "over") << " its staff\n";
        }
        const Rect lines {staff.x1(), staff.bottomLine(), staff.x2() - staff.x1(), staff.topLine() - staff.bottomLine()};
        if (overlap(sign.rect, lines))
            out << sign.name << " " << box(sign.rect) << " on its staff's lines\n";
        // Nor on the lines of another staff of its system (a piano's left hand
        // under a text of the right hand).
        if (const System* system = staff.system())
            for (const auto& other : system->staffList())
                if (other.get() != &staff
                    && overlap(sign.rect, {other->x1(), other->bottomLine(), other->x2() - other->x1(),
                                              other->topLine() - other->bottomLine()}))
                    out << sign.name << " " << box(sign.rect) << " on the lines of staff " << other->gStaffNum() << "\n";
    }
    return out.str();
}

TEST(PageSignsClear, WordsTempoMarksAndSyllablesTouchNothing)
{
    for (const char* file : {"hymn-three-verses.musicxml", "tempo-words-metronome.musicxml", "staff-text-beams.musicxml",
             "marks-under-sung-staff.musicxml", "pedal-under-syllables.musicxml"}) {
        SCOPED_TRACE(file);
        std::string error;
        const std::unique_ptr<ScoreView> score =
            ScoreImport::open(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / file, &error);
        ASSERT_TRUE(score) << error;
        score->setShouldDrawButtons(false);
        test::InkDrawer ink;
        EXPECT_EQ(problemsOf(*score, ink), "");
    }
}

// Where the text runs of a drawing stand: each from its baseline, a fifth of
// the size under it to the figures' height over it.
std::vector<Rect> textRunsOf(const std::vector<CanvasCall>& calls)
{
    std::vector<Rect> runs;
    for (const CanvasCall& call : calls) {
        if (call.kind != CanvasCall::Kind::DrawText || !call.font || call.numbers.size() < 2)
            continue;
        const double size = call.font->pointSize();
        runs.push_back({call.numbers[0], call.numbers[1] - 0.2 * size, widthOfString(*call.font, call.text), 0.92 * size});
    }
    return runs;
}

std::vector<Rect> figuresOf(const MeasureNumber& number, test::InkDrawer& ink)
{
    RecordingCanvas canvas;
    number.drawImage(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
    return textRunsOf(canvas.calls());
}

// A system opening on a dynamic the file sets over the staff, at the number's
// height: the number goes up over it.
// Words under a piano's right hand, on its diminuendo, with the left hand
// close under it: moving off the wedge would put them on the left hand's
// lines, so they stop short of them, between the staves.
TEST(PageSignsClear, WordsUnderAStaffStayOffTheLinesOfTheStaffBelow)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = ScoreImport::open(
        std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / "words-between-piano-staves.musicxml", &error);
    ASSERT_TRUE(score) << error;
    test::InkDrawer ink;
    const std::string problems = problemsOf(*score, ink);
    EXPECT_EQ(problems.find("on the lines of staff"), std::string::npos) << problems;
    int texts = 0;
    for (const auto& text : score->textList())
        if (text->string() == "espressivo" && text->staffAssoc() != nullptr) {
            ++texts;
            EXPECT_LT(text->bounds().maxY(), text->staffAssoc()->bottomLine()) << "under its own staff";
        }
    EXPECT_EQ(texts, 1);
}

TEST(PageSignsClear, AMeasureNumberStandsClearOfTheMarksUnderIt)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = ScoreImport::open(
        std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / "measure-number-dynamic.musicxml", &error);
    ASSERT_TRUE(score) << error;
    test::InkDrawer ink;
    const Gathered page = gathered(*score, ink);
    int numbers = 0;
    for (int32_t m = 0; m < score->measureMaster().measureCount(); ++m) {
        const MeasureInfo* info = score->measureInfo(m);
        if (info == nullptr || !info->measureNumber() || !info->measureNumber()->isVisible())
            continue;
        for (const Rect& figures : figuresOf(*info->measureNumber(), ink)) {
            ++numbers;
            for (const Placed& music : page.music)
                EXPECT_FALSE(overlap(figures, music.rect))
                    << "measure number " << box(figures) << " on " << music.name << " " << box(music.rect);
        }
    }
    EXPECT_GT(numbers, 0) << "the second system's number is drawn";
}

// A first ending over high notes: its line (the top of what it draws) and
// the number under the line stand clear of the notes' heads and stems.
TEST(PageSignsClear, AVoltaBracketStandsOverTheNotesUnderIt)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = ScoreImport::open(
        std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / "volta-high-notes.musicxml", &error);
    ASSERT_TRUE(score) << error;
    test::InkDrawer ink;
    const Gathered page = gathered(*score, ink);
    int voltas = 0;
    const MeasureMaster& store = score->measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        for (const auto& image : store.measureAt(0, m)->noteList()) {
            const auto* line = dynamic_cast<const LMGraphics*>(image.get());
            if (line == nullptr || line->routineCode() != LMGraphics::lineCode || line->lineType() != 12)
                continue;
            RecordingCanvas canvas;
            image->drawImage(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
            const std::optional<Rect> drawn = test::inkOfCalls(canvas.calls());
            ASSERT_TRUE(drawn);
            std::vector<Rect> parts = textRunsOf(canvas.calls());
            parts.push_back({drawn->x, drawn->maxY() - 1.0, drawn->width, 1.0});
            ++voltas;
            for (const Rect& part : parts)
                for (const Placed& music : page.music)
                    EXPECT_FALSE(overlap(part, music.rect))
                        << "the first ending's " << box(part) << " on " << music.name << " " << box(music.rect);
        }
    EXPECT_EQ(voltas, 1);
}

// Bass clefs an octave and two below, at a system's start and as changes
// before a measure and within one: the figure under each is drawn clear of
// the staff's lines, where it would read as crossed by the bottom one.
TEST(PageSignsClear, TheOctaveFigureUnderABassClefHangsClearOfTheStaff)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = ScoreImport::open(
        std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / "bass-clef-octave-figures.musicxml", &error);
    ASSERT_TRUE(score) << error;
    test::InkDrawer ink;
    int figures = 0;
    const MeasureMaster& store = score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(voice, m)->noteList()) {
                if (dynamic_cast<const LMClef*>(image.get()) == nullptr || image->staffAssoc() == nullptr)
                    continue;
                RecordingCanvas canvas;
                image->drawImage(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
                const LMStaff& staff = *image->staffAssoc();
                const Rect lines {staff.x1(), staff.bottomLine(), staff.x2() - staff.x1(), staff.topLine() - staff.bottomLine()};
                for (const Rect& run : textRunsOf(canvas.calls())) {
                    ++figures;
                    EXPECT_FALSE(overlap(run, lines)) << "clef " << image->routineCode() << " in measure " << m + 1
                                                      << ": its figure " << box(run) << " on the staff's lines";
                }
            }
    EXPECT_GE(figures, 3) << "the clefs of the measures draw their figures";
}

}  // namespace page_signs_clear_test
}  // namespace
}  // namespace tessarel
