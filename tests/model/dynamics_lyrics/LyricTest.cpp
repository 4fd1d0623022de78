// Lyric syllables and figured-bass stacks: the typed text, dash spacing, rows,
// drawing, exports with awkward text, archives of every version and relinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/QuotedText.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFiguredBass.h"
#include "model/signs/LMLyric.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Ties a controller, a score and a measure master together, with three measures in the given
// meter. The tests that follow a line from one syllable to another need all of these.
struct ScoreWithMeasures {
    explicit ScoreWithMeasures(int32_t numerator = 4, int32_t denominator = 4)
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        store->addPageMeasures(3, numerator, denominator, keys, clefs, 0, numerator, denominator);
    }
    // The id comes from the score's counter, so syllables and notes numbered from the same score
    // do not clash. The score is set before the text, because parsing the text depends on the dash
    // type in the preferences reached through the score. Only measures 0 to 2 are there to be
    // named.
    std::shared_ptr<LMLyric> syllable(std::string_view text, int32_t measure, float beat)
    {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setQVScore(&score);
        lyric->setImageID(score.nextID());
        lyric->setLyricText(text);
        lyric->setMeasureNum(measure);
        lyric->setBeatPos(beat);
        // x grows by 60 points a beat, so the syllables of one measure stand from left to right in
        // beat order.
        lyric->setx1(100.0f + 60.0f * beat);
        store->measureAt(0, measure)->addImage(lyric);
        return lyric;
    }
    Controller controller;
    // Takes the controller's address, so the controller has to be declared first: members are
    // built in the order of declaration and destroyed in reverse.
    ScoreView score {&controller};
    // This initializer runs before the constructor's body, which hands the store to the score.
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

// Parsing takes the dash and the extender out of the typed text and keeps them as flags. A space
// or a no-break space stays in the text and only sets the slur flag.
TEST(LMLyricText, DashesExtendersAndElisions)
{
    struct Case {
        int32_t dashType;
        const char* typed;
        const char* text;
        bool dash, underscore, slur;
    };
    // Dash type 0 takes a hyphen as the dash and type 1 an en dash, so "la-" keeps its hyphen
    // under type 1. Several dashes in a row set the one flag and are all removed. The literal with
    // the no-break space is split because the letter a after it would be read as one more hex
    // digit.
    const std::vector<Case> cases {
        {0, "a--", "a", true, false, false},
        {0, "word_", "word", false, true, false},
        {0, "a-_", "a", true, true, false},
        {0, "a_b-", "ab-", false, true, false},  // the underscore ends the scan
        {0, "sing", "sing", false, false, false},
        {0, "di\xC2\xA0" "a", "di\xC2\xA0" "a", false, false, true},
        {0, "di a", "di a", false, false, true},
        {1, "la-", "la-", false, false, false},
        {1, "la\xE2\x80\x93", "la", true, false, false},
        {0, "\xC3\xA9t\xC3\xA9-", "\xC3\xA9t\xC3\xA9", true, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typed);
        // A new controller for each row keeps one row's dash type out of the next. The preference
        // has to be set before the text is parsed.
        Controller controller;
        controller.getPreferences().setDashType(row.dashType);
        ScoreView score {&controller};
        LMLyric lyric;
        lyric.setQVScore(&score);
        lyric.setLyricText(row.typed);
        EXPECT_EQ(lyric.getText(), row.text);
        EXPECT_EQ(lyric.hasDash(), row.dash);
        EXPECT_EQ(lyric.hasUnderscore(), row.underscore);
        EXPECT_EQ(lyric.hasSlur(), row.slur);
    }
}

// The two sizes move together: a point size of 30 sets the font size to 15, and a font of 9 points
// reads back as a point size of 18. Code that sets one must expect the other to change.
TEST(LMLyricText, PointSizeIsTwiceTheFontSize)
{
    LMLyric lyric;
    EXPECT_EQ(lyric.pointSize(), 2.0f * lyric.lyricFont().size);
    lyric.setPointSize(30.0f);
    EXPECT_EQ(lyric.lyricFont().size, 15.0f);
    lyric.setLyricFont({"Times", 9.0f});
    EXPECT_EQ(lyric.pointSize(), 18.0f);
}

// A number n of dashes cuts the gap into n + 1 equal parts: three stand at 1/4, 1/2 and 3/4, so
// none touches a syllable. The rows fit one dash once the gap is over a quarter of the size, and
// one more for each two full sizes: 1.99 gives 1, 2.0 gives 2 and 4.5 gives 3.
TEST(LMLyricDashes, EvenlySpreadAndNeverAtTheEnds)
{
    struct Case {
        float gapInSizes;
        float size;
        std::vector<float> fractions;
    };
    const std::vector<Case> cases {
        {4.5f, 20.0f, {0.25f, 0.5f, 0.75f}},
        {0.25f, 20.0f, {}},
        {0.3f, 20.0f, {0.5f}},
        {1.99f, 20.0f, {0.5f}},
        {2.0f, 20.0f, {1.0f / 3.0f, 2.0f / 3.0f}},
        {-1.0f, 20.0f, {}},
        // A syllable of no size has nothing to count the gap in.
        {4.5f, 0.0f, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.gapInSizes);
        const float start = 100.0f;
        // For the row with size 0 the gap is still counted in sizes of 20, which makes 90 points.
        // The empty result then comes from the missing size and not from a missing gap.
        const float gap = row.gapInSizes * (row.size > 0.0f ? row.size : 20.0f);
        const std::vector<float> positions = LMLyric::dashPositions(start, start + gap, row.size);
        // Has to hold before the loop, which uses the index of a position to read the expected
        // fractions.
        ASSERT_EQ(positions.size(), row.fractions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(positions[i], start + row.fractions[i] * gap, 1e-3f);
    }
}

// y1 reads back as the lyric line less the verse times the leading: 200 - 2 * 14 = 172. The 999 in
// the new point is ignored, so a drag changes x alone.
TEST(LMLyricPlacement, VersesStandBelowTheLyricLine)
{
    Controller controller;
    ScoreView score {&controller};
    score.setVerseLeading(14.0f);
    LMLyric lyric;
    lyric.setQVScore(&score);
    lyric.setLyricVerse(2);
    lyric.sety1(200.0f);
    EXPECT_EQ(lyric.y1(), 172.0f);
    EXPECT_EQ(lyric.y2(), 172.0f);
    lyric.adjustToNewPoint({50.0, 999.0});
    EXPECT_EQ(lyric.x1(), 50.0f);
    EXPECT_EQ(lyric.y1(), 172.0f) << "syllables are dragged sideways only";
}

// ---- Exports of awkward text --------------------------------------------------------------------

TEST(LyricExports, QuotesBackslashesAndOtherTextSurviveEscaping)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Only the quote and the backslash are escaped; markup characters and UTF-8 text pass
    // unchanged. The last text is a backslash and a quote: the first becomes two backslashes, the
    // second a backslash and a quote, so two characters turn into four.
    const std::vector<Case> cases {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"a<b & c>", "a<b & c>"},
        {"\xC3\xA9l\xC3\xA8ve \xE2\x80\x93 \xE6\xAD\x8C", "\xC3\xA9l\xC3\xA8ve \xE2\x80\x93 \xE6\xAD\x8C"},
        {"\\\"", "\\\\\\\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(escapeQuoted(row.text), row.escaped);

        LMLyric lyric;
        lyric.passLyricText(row.text);
        std::string gmn;
        lyric.buildGuido(gmn);
        EXPECT_EQ(gmn, std::string("\\lyric<\"") + row.escaped + "\">\n");
        // The dash is a flag here and not part of the text. The export adds it after the escaped
        // text but inside the quotes.
        lyric.setHasDash(true);
        gmn.clear();
        lyric.buildGuido(gmn);
        EXPECT_EQ(gmn, std::string("\\lyric<\"") + row.escaped + "-\">\n");
        // The dash comes off first, so that the extender's suffix is the only one in the next
        // result.
        lyric.setHasDash(false);
        lyric.setHasUnderscore(true);
        gmn.clear();
        lyric.buildGuido(gmn);
        EXPECT_EQ(gmn, std::string("\\lyric<\"") + row.escaped + "_\">\n");

        // The extender flag is still set at this point, yet the qlist form carries the text
        // without a suffix.
        std::string qlist;
        EXPECT_TRUE(lyric.buildQList(qlist));
        EXPECT_EQ(qlist, std::string("\"#X\", \"insert\", \"") + row.escaped + "\", \";\", \";\"");

        LMFiguredBass stack;
        stack.setFBText(row.text);
        std::string figures;
        stack.buildGuido(figures);
        EXPECT_EQ(figures, std::string("\\figuredBass<\"") + row.escaped + "\">\n");
        // A figured-bass stack has no qlist form: the method returns false and leaves the string
        // as it was.
        std::string none;
        EXPECT_FALSE(stack.buildQList(none));
        EXPECT_TRUE(none.empty());
    }
}

// Records the text records; the page is 792 points high.
class TextRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeVertical(const LumoraVerticalRecord&) override {}
    void writeBeam(const LumoraBeamRecord&) override {}
    // Record and text are added together, so texts[i] belongs to records[i]. The bytes are copied
    // because a string_view does not own what it shows.
    void writeText(const LumoraTextRecord& record, std::string_view bytes) override
    {
        records.push_back(record);
        texts.emplace_back(bytes);
    }
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }
    std::vector<LumoraTextRecord> records;
    std::vector<std::string> texts;
};

TEST(LyricExports, LumoraTextRecords)
{
    LMLyric lyric;
    lyric.setLyricFont({"Helvetica-Bold", 12.0f});
    lyric.passLyricText("sing");
    lyric.setSWidth(30.0f, 10.0f);
    lyric.setx1(150.0f);
    lyric.sety1(300.0f);
    lyric.setHasDash(true);
    // The box is centred on x1: 150 - 30 / 2 = 135 points, times 4/3, is a left edge of 180. The
    // bottom is (792 - 300) * 4/3 = 656, and the top lies 12 * 4/3 = 16 above it, at 640. The 7
    // agrees with the length of "sing - ", and 21 is the font number of Helvetica.
    TextRecorder out;
    lyric.writeLMImage(out);
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.texts[0], "sing - ");
    EXPECT_EQ(out.records[0], (LumoraTextRecord {180, 640, 252, 656, 16, 7, 21, 256, 0}));

    // A long syllable is cut at a character boundary so that the suffix still fits.
    lyric.passLyricText(std::string(61, 'a') + "\xC3\xA9\xC3\xA9");
    lyric.setHasDash(false);
    lyric.setHasUnderscore(true);
    // The text has 61 letters and two characters of two bytes, 65 bytes in all. It is shortened to
    // 60, and the suffix of three underscores brings the result to 63.
    TextRecorder cut;
    lyric.writeLMImage(cut);
    ASSERT_EQ(cut.texts.size(), 1u);
    EXPECT_EQ(cut.texts[0], std::string(60, 'a') + "___");

    LMFiguredBass stack;
    // The middle row is empty and gets no record, so rows 0 and 2 become records 0 and 1. A single
    // typed dash sets the flag for the whole stack, which is why the row with the 4 ends in a dash
    // as well.
    stack.setFBText("6-,,4");
    stack.setPointSize(24.0f);
    stack.setx1(150.0f);
    stack.sety1(300.0f);
    TextRecorder rows;
    stack.writeLMImage(rows);
    ASSERT_EQ(rows.texts.size(), 2u) << "one record per non-empty row";
    EXPECT_EQ(rows.texts[0], "6- -");
    EXPECT_EQ(rows.texts[1], "4 -");
    EXPECT_EQ(rows.records[0].top, 656 - 16);
    // Vertical Lumora coordinates grow down the page, so the larger top belongs to the lower row.
    EXPECT_EQ(rows.records[1].top, 656 - 16 + 19);
    EXPECT_EQ(rows.records[0].left, lMXCoord(146));
}

TEST(LyricExports, LumoraRecordBytes)
{
    // Each number takes two bytes, high byte first, and the vertical coordinate comes before the
    // horizontal one: the bottom, 656, is 0x02, 0x90 and stands before the right edge, 232. The
    // top of 640 goes out as 0x0284, which is 644, so the encoder moves it by 4.
    const auto [box, style] = encodeLumoraText({180, 640, 232, 656, 16, 7, 21, 256, 0});
    const LumoraRecord expectedBox {0, 3, 0, 0, 0x02, 0x84, 0, 180, 0x02, 0x90, 0, 232, 0, 0, 0, 0};
    const LumoraRecord expectedStyle {0, 12, 0, 16, 0, 0, 0, 7, 0, 21, 0x01, 0x00, 0, 1, 0, 16};
    EXPECT_EQ(box, expectedBox);
    EXPECT_EQ(style, expectedStyle);
    const LumoraRecord symbol {0, 54, 0, 0, 0x02, 0x90, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(encodeLumoraSymbol({54, 200, 656}), symbol);
    struct FontCase {
        const char* name;
        int32_t font;
        int32_t face;
    };
    for (const FontCase& row : std::vector<FontCase> {{"Helvetica", 21, 0}, {"Times-BoldItalic", 20, 768},
             {"Symbol", 22, 0}, {"Courier-Oblique", 22, 512}, {"Sonata", 242, 0}}) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        // For a name without a hyphen find returns npos, and substr then takes the whole name. The
        // face is read from the full name: Courier-Oblique gives 512, and Times-BoldItalic gives
        // 768, the same 512 with the 256 of a bold face added.
        EXPECT_EQ(getLMFont(name.substr(0, name.find('-'))), row.font);
        EXPECT_EQ(getLMFace(name), row.face);
    }
}

// ---- Figured bass rows and drawing --------------------------------------------------------------

TEST(LMFiguredBassRows, ParsedFromTheTypedText)
{
    struct Case {
        const char* text;
        LMFiguredBass::Rows rows;
        bool dash;
    };
    // A stack has four rows: a fifth figure is dropped, and rows without a figure are empty
    // strings. A leading comma leaves the first row empty and does not move the next one up. A row
    // keeps at most four characters; in "1234-" the dash is cut off with the rest but still sets
    // the flag.
    const std::vector<Case> cases {
        {"6,4", {"6", "4", "", ""}, false},
        {"#6-", {"#6-", "", "", ""}, true},
        {"7,#,3,b,5", {"7", "#", "3", "b"}, false},
        {",5", {"", "5", "", ""}, false},
        {"12345", {"1234", "", "", ""}, false},
        {"1234-", {"1234", "", "", ""}, true},
        {"6,4,3", {"6", "4", "3", ""}, false},
        {"\xE2\x99\xAF" "6", {"\xE2\x99\xAF" "6", "", "", ""}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        LMFiguredBass stack;
        stack.setFBText(row.text);
        EXPECT_EQ(stack.lines(), row.rows);
        EXPECT_EQ(stack.hasDash(), row.dash);
    }
}

// With 24 points and x1 at 100, a single character reaches 24 / 3.5, about 6.86 points, to the
// left, and the two characters of "#6" reach half the size, 12 points, to 88. The row that holds
// only a dash has no figure to clear, so its right edge is x1 itself and its left edge 102.
TEST(LMFiguredBassRows, EdgesOfTheContinuationLines)
{
    LMFiguredBass stack;
    stack.setPointSize(24.0f);
    stack.setx1(100.0f);
    stack.setFBText("-,#6,b,5");
    EXPECT_FLOAT_EQ(stack.rightEdgeAt(0), 100.0f);
    EXPECT_FLOAT_EQ(stack.rightEdgeAt(1), 100.0f + 24.0f / 3.5f);
    EXPECT_FLOAT_EQ(stack.leftEdgeAt(0), 102.0f);
    EXPECT_FLOAT_EQ(stack.leftEdgeAt(1), 88.0f);
    EXPECT_FLOAT_EQ(stack.leftEdgeAt(2), 100.0f - 24.0f / 3.5f);
    EXPECT_FLOAT_EQ(stack.leftEdgeAt(3), 100.0f - 24.0f / 3.5f);
}

// What one drawing test needs. The drawer is built from the font finder, so the finder comes
// first. The rectangle in the context is far larger than the coordinates the tests use, and a new
// Drawing for each case keeps the recorded calls apart.
struct Drawing {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    RecordingCanvas canvas {false};
    DrawContext context() { return {canvas, drawer, Rect {-1000, -1000, 5000, 5000}, 0}; }
};

// Picks out the calls of one kind in the order in which they were recorded. The pointers lead into
// the canvas's own list, so they must not be used after the canvas is gone.
std::vector<const CanvasCall*> callsOf(const RecordingCanvas& canvas, CanvasCall::Kind kind)
{
    std::vector<const CanvasCall*> found;
    for (const CanvasCall& call : canvas.calls())
        if (call.kind == kind)
            found.push_back(&call);
    return found;
}

TEST(LMFiguredBassDrawing, RowsStepDownFromTheLyricLine)
{
    struct Case {
        const char* text;
        std::vector<float> rowSteps;  // rows drawn, in 0.425 ps steps below y1
    };
    const std::vector<Case> cases {
        {"6,4,3", {0.0f, 1.0f, 2.0f}},
        {",5", {1.0f}},
        {"6", {0.0f}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        Drawing drawing;
        auto stack = std::make_shared<LMFiguredBass>();
        stack->setPointSize(24.0f);
        stack->setx1(100.0f);
        stack->sety1(300.0f);
        stack->setFBText(row.text);
        stack->getExtendedEraseRect();
        stack->drawImage(drawing.context());
        // A set turns several text calls at one height into a single entry, so its size is the
        // number of rows drawn, however many calls a row takes.
        std::set<double> ys;
        for (const CanvasCall* call : callsOf(drawing.canvas, CanvasCall::Kind::DrawText))
            ys.insert(call->positions.empty() ? call->numbers.back() : call->positions.front().y);
        ASSERT_EQ(ys.size(), row.rowSteps.size());
        // y runs upward, so the largest value is the top row and the set is walked from its end.
        // Heights are compared with that first drawn row, which is why rowSteps[0] is taken off as
        // well.
        const double top = *ys.rbegin();
        std::size_t i = 0;
        for (auto y = ys.rbegin(); y != ys.rend(); ++y, ++i)
            EXPECT_NEAR(top - *y, (row.rowSteps[i] - row.rowSteps[0]) * 0.425 * 24.0, 1e-3);
    }
}

// With no later figure to run to, the line starts at the right edge of the 6, at 100 + 24 / 3.5 or
// about 106.86, and runs for 12 points.
TEST(LMFiguredBassDrawing, ALoneContinuationIsHalfASizeLong)
{
    Drawing drawing;
    auto stack = std::make_shared<LMFiguredBass>();
    stack->setPointSize(24.0f);
    stack->setx1(100.0f);
    stack->sety1(300.0f);
    stack->setFBText("6-");
    stack->getExtendedEraseRect();
    stack->drawImage(drawing.context());
    const auto strokes = callsOf(drawing.canvas, CanvasCall::Kind::StrokePath);
    ASSERT_FALSE(strokes.empty());
    // The last stroke recorded is taken to be the continuation line.
    const Rect bounds = strokes.back()->path.boundingBox();
    EXPECT_NEAR(bounds.x, 100.0 + 24.0 / 3.5, 0.6);
    EXPECT_NEAR(bounds.width, 12.0, 1.2);
}

// ---- Archives -------------------------------------------------------------------------------------

// A syllable as a file of a given version holds it, written field by field.
class HandLyric : public Archivable {
public:
    explicit HandLyric(int32_t version) : m_version(version) {}
    // The archive names the class LMLyric, so reading it back builds a real LMLyric from these
    // hand-made groups. initWithCoder can stay empty because this class is only written.
    std::string_view archiveClassName() const override { return "LMLyric"; }
    void initWithCoder(Coder&) override {}
    // The reader takes the groups one after another, so their order and their format letters
    // matter as much as the values. A group that a version does not have is left out altogether,
    // not written as zeros.
    void encodeWithCoder(Coder& coder) override
    {
        // The base part of that version: colour from 125, bounds from 180.
        coder.encodeValuesOfObjCTypes("iiiiiiii", int32_t {100}, int32_t {0}, int32_t {0}, int32_t {-4},
            int32_t {0}, int32_t {1}, int32_t {9}, int32_t {0});
        coder.encodeValuesOfObjCTypes("ffffffff", 80.0f, 80.0f, 40.0f, 40.0f, 22.0f, 1.0f, 0.0f, 0.0f);
        if (m_version >= 125)
            coder.encodeValuesOfObjCTypes("c", char {1});
        if (m_version >= 180)
            coder.encodeRect({{0.0f, 0.0f}, {10.0f, 10.0f}});
        // The test below looks for these values again: verse 1, page 2, dash target id 7, the dash
        // flag on and a width of 31.5.
        coder.encodeValuesOfObjCTypes("iiiiccff", int32_t {1}, int32_t {2}, int32_t {7}, int32_t {-1}, char {1},
            char {0}, 31.5f, 11.0f);
        coder.encodeValuesOfObjCTypes("*f", std::optional<std::string>("Times"), 13.0f);
        coder.encodeObject(std::make_shared<ArchivedString>("l\xC3\xA0", "NSMutableString"));
        // Closes the record with the slur flag, the dash distance and the extender distance.
        if (m_version >= LMLyric::savedDurationsVersion)
            coder.encodeValuesOfObjCTypes("cff", char {1}, 1.5f, 2.5f);
    }

private:
    int32_t m_version;
};

TEST(LMLyricArchive, HandWrittenRecordsOfEachVersion)
{
    struct Case {
        int32_t version;
        bool written;
        bool slur;
        float dashSave;
    };
    // The versions stand at the borders of the record: 123 has no saved durations, 124 has them
    // but neither colour nor bounds, and 180 and 353 have all the groups.
    const std::vector<Case> cases {{123, false, false, 0.0f}, {124, true, true, 1.5f}, {180, true, true, 1.5f},
        {353, true, true, 1.5f}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        int32_t tag = 0;
        // The tag is what follows the record in the archive. Had the reader taken a group too many
        // or too few, 77 would not come out.
        const auto read = readOlder<LMLyric>(std::make_shared<HandLyric>(row.version), row.version, tag);
        EXPECT_EQ(tag, 77) << "reading took exactly the record's groups";
        ASSERT_TRUE(read);
        EXPECT_EQ(read->verse(), 1);
        EXPECT_EQ(read->onPage(), 2);
        EXPECT_EQ(read->dashToID(), 7);
        EXPECT_TRUE(read->hasDash());
        EXPECT_EQ(read->sWidth(), 31.5f);
        EXPECT_EQ(read->lyricFont(), (LabelFont {"Times", 13.0f}));
        EXPECT_EQ(read->getText(), "l\xC3\xA0");
        // A record without the last group leaves the slur flag off and both distances at 0.
        EXPECT_EQ(read->hasSlur(), row.slur);
        EXPECT_EQ(read->dashSave(), row.dashSave);
        EXPECT_EQ(read->underscoreSave(), row.written ? 2.5f : 0.0f);
    }
}

// The typed text ends in a dash and holds spaces, so parsing sets the dash and slur flags, and
// both must come back from the typed and from the keyed form. Quotes, a backslash, markup
// characters and an accented letter show that neither form changes the text.
TEST(LMLyricArchive, BothFormsAndTheFiguredBassRows)
{
    auto lyric = std::make_shared<LMLyric>();
    lyric->setLyricFont({"Times", 10.0f});
    lyric->setLyricText("\"quoted\" \\ <&> \xC3\xA9-");
    lyric->setLyricVerse(3);
    lyric->setSave(1.0f, 2.0f);
    for (const auto& read : {typedRoundTrip(lyric), keyedRoundTrip(lyric)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getText(), lyric->getText());
        EXPECT_EQ(read->lyricFont(), lyric->lyricFont());
        EXPECT_EQ(read->verse(), 3);
        EXPECT_TRUE(read->hasDash());
        EXPECT_TRUE(read->hasSlur());
        EXPECT_EQ(read->dashToID(), -1) << "a dash without a target saves no id";
    }
    auto stack = std::make_shared<LMFiguredBass>();
    stack->setFBText("#6,4-");
    for (const auto& read : {typedRoundTrip(stack), keyedRoundTrip(stack)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->lines(), (LMFiguredBass::Rows {"#6", "4-", "", ""}));
    }
    const auto copy = std::dynamic_pointer_cast<LMFiguredBass>(stack->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lines(), stack->lines());
}

// Pointers mean nothing in a loaded copy, so the targets travel as ids. The store is read and
// given to the new score, then linkObjects and linkLyrics run. After that the dash and the
// extender must point to the loaded objects and not to the ones that were written.
TEST(LMLyricRelink, DashesAndExtendersFindTheirTargetsByIdAfterLoading)
{
    ScoreWithMeasures written;
    auto first = written.syllable("wo-", 0, 3.0f);
    auto second = written.syllable("rd_", 1, 0.0f);
    auto note = LMNote::create(67);
    // The extender's target needs an id of its own, or it could not be found again after loading.
    note->setImageID(written.score.nextID());
    note->setBeatPos(2.0f);
    note->setMeasureNum(1);
    written.store->measureAt(0, 1)->addNoteOrChord(note);
    first->setDashTo(second.get());
    second->setUnderscoreTo(note.get());

    const auto bytes = typedArchive(written.store, saving);
    Controller controller;
    ScoreView score {&controller};
    const auto store = std::dynamic_pointer_cast<MeasureMaster>(readTypedArchive(bytes, readingScore(353)));
    ASSERT_TRUE(store);
    score.setMeasureMaster(store);
    store->linkObjects(&score);
    score.linkLyrics();
    auto* readFirst = dynamic_cast<LMLyric*>(score.findImageWithID(first->imageID()));
    auto* readSecond = dynamic_cast<LMLyric*>(score.findImageWithID(second->imageID()));
    ASSERT_NE(readFirst, nullptr);
    ASSERT_NE(readSecond, nullptr);
    EXPECT_EQ(readFirst->dashTo(), readSecond);
    EXPECT_TRUE(readFirst->hasDash());
    ASSERT_NE(readSecond->underscoreTo(), nullptr);
    EXPECT_EQ(readSecond->underscoreTo()->imageID(), note->imageID());
    EXPECT_EQ(score.lyricList().size(), 2u) << "linking joins the lyric list";

    // Called while the object still exists, so the dash that points to it is cleared before the
    // pointer can go stale.
    readSecond->preRelease();
    EXPECT_FALSE(readFirst->hasDash()) << "a dash into a removed syllable goes with it";
    EXPECT_EQ(readFirst->dashTo(), nullptr);
}

// The dash runs from beat 3 of measure 0 to beat 1 of measure 2: 1 beat to the end of the measure,
// 4 for the whole one between and 1 into the last, 6 in all. With the dash flag off a new
// calculation brings the distance back to 0, so no old value is kept.
TEST(LMLyricRelink, SavedDurationsCountWholeMeasuresBetween)
{
    ScoreWithMeasures on;
    auto first = on.syllable("a-", 0, 3.0f);
    auto second = on.syllable("b", 2, 1.0f);
    first->setDashTo(second.get());
    first->calcSaveDash();
    EXPECT_FLOAT_EQ(first->dashSave(), 1.0f + 4.0f + 1.0f);
    first->setHasDash(false);
    first->calcSaveDash();
    EXPECT_EQ(first->dashSave(), 0.0f);
}

TEST(LMLyricRelink, SavedDurationsAreInQuartersWhateverTheMeter)
{
    // 6/8: beat positions count eighths, the saved distance counts quarters,
    // as relinking a pasted syllable walks it.
    ScoreWithMeasures on(6, 8);
    auto first = on.syllable("a-", 0, 5.0f);
    auto second = on.syllable("b_", 2, 2.0f);
    auto sameMeasure = on.syllable("c", 2, 4.0f);
    first->setDashTo(second.get());
    first->calcSaveDash();
    // From beat 5 of 6 one eighth is left, 0.5 quarters; the measure between has six eighths, 3
    // quarters; two eighths into the last add 1 quarter, 4.5 in all.
    EXPECT_FLOAT_EQ(first->dashSave(), 0.5f + 3.0f + 1.0f);
    second->setUnderscoreTo(sameMeasure.get());
    second->calcSaveUnderscore();
    // Within one measure only the beats count: 4 - 2 = 2 eighths, which is 1 quarter.
    EXPECT_FLOAT_EQ(second->underscoreSave(), 1.0f);
    // Takes the distance just saved, so saving and relinking must use the same unit for the dash
    // to end on the second syllable.
    on.score.linkDashFromToDur(*first, first->dashSave());
    EXPECT_EQ(first->dashTo(), second.get());
}

TEST(LMLyricRelink, AnExtenderEndingOnASyllableThatGoesStopsThere)
{
    // A file may end one syllable's extender line on another syllable; when
    // that one goes, the line must not point at it.
    struct Case {
        const char* how;
        bool fromItsMeasure;
    };
    const Case cases[] = {{"taken out of its measure", true}, {"released", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScoreWithMeasures on;
        auto first = on.syllable("a_", 0, 0.0f);
        auto second = on.syllable("b", 1, 0.0f);
        auto other = on.syllable("c_", 1, 2.0f);
        // The syllables are entered in the score's lyric list by hand, since this test does not
        // run linkLyrics, which would join them to it.
        on.score.addLyric(*first);
        on.score.addLyric(*second);
        on.score.addLyric(*other);
        first->setHasUnderscore(true);
        first->setUnderscoreTo(second.get());
        auto note = LMNote::create(67);
        note->setMeasureNum(2);
        on.store->measureAt(0, 2)->addNoteOrChord(note);
        other->setHasUnderscore(true);
        other->setUnderscoreTo(note.get());

        // The test's own shared pointer keeps the syllable alive after removeImage, so the line
        // must be cleared by the removal itself and not by the destruction of the syllable.
        if (c.fromItsMeasure)
            ASSERT_TRUE(on.store->measureAt(0, 1)->removeImage(*second));
        else
            second->preRelease();

        EXPECT_FALSE(first->hasUnderscore());
        EXPECT_EQ(first->underscoreTo(), nullptr);
        // A line to something else stays.
        EXPECT_TRUE(other->hasUnderscore());
        EXPECT_EQ(other->underscoreTo(), note.get());
    }
}

}  // namespace
}  // namespace tessarel
