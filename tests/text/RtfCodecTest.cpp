// Our RTF and RTFD codec: what it writes reads back into the same document,
// files written by other programs read with their fonts, sizes, styles and
// colours, an outside reader takes our RTF, and hostile input ends in a
// refusal with a reason.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editing/clipboard/EditorPaste.h"
#include "model/text/LMDimText.h"
#include "platform/DecodeBudget.h"
#include "platform/text/RichText.h"
#include "platform/text/RtfCodec.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {
namespace {

TextStyle style(std::string family, float size, bool bold = false, bool italic = false,
    Colour colour = Colour::black())
{
    TextStyle s;
    s.family = std::move(family);
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    s.colour = colour;
    return s;
}

RichText twoFontDocument()
{
    RichText text;
    text.setLastParagraphAlignment(TextAlignment::Center);
    text.append("Allegro {con} brio\\ ", style("Times", 18.0f, true));
    text.append("caf\xC3\xA9 \xE2\x80\x94 \xF0\x9D\x84\x9E", style("Helvetica", 12.0f, false, true,
        Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f)));
    text.append("\nsecond\tline", style("Helvetica", 10.5f));
    text.setLastParagraphAlignment(TextAlignment::Right);
    return text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(RtfCodec, WrittenRtfAndRtfdReadBackAsTheSameDocument)
{
    const RichText text = twoFontDocument();
    const std::string rtf = RtfCodec::writeRtf(text);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1"));
    const auto fromRtf = RtfCodec::readRtf(rtf);
    ASSERT_TRUE(fromRtf);
    EXPECT_EQ(*fromRtf, text) << rtf;

    RichText withImage = text;
    withImage.appendImage(TextImage {"pic.png", {0x89, 'P', 'N', 'G', 0, 1, 2}, 24.0f, 12.0f}, style("Times", 12.0f));
    const std::vector<uint8_t> rtfd = RtfCodec::writeRtfd(withImage);
    std::string error;
    const auto fromRtfd = RtfCodec::readRtfd(rtfd, &error);
    ASSERT_TRUE(fromRtfd) << error;
    EXPECT_EQ(*fromRtfd, withImage);
}

// A text box not yet typed in is saved as RTF without characters; its font
// must come back, or the box is fitted to another line height when reopened.
TEST(RtfCodec, AnEmptyTextKeepsTheFontItWouldBeTypedIn)
{
    const RichText empty = RichText::fromPlainText("", style("LucidaGrande", 13.0f));
    for (const std::string& rtf : {RtfCodec::writeRtf(empty), std::string("{\\rtf1{\\fonttbl{\\f0 LucidaGrande;}}\\f0\\fs26")}) {
        SCOPED_TRACE(rtf);
        const auto read = RtfCodec::readRtf(rtf);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->empty());
        EXPECT_EQ(read->styleAtStart().family, "LucidaGrande");
        EXPECT_EQ(read->styleAtStart().size, 13.0f);
    }
}

TEST(RtfCodec, TextEditStyleFileKeepsFontsSizesStylesAndColours)
{
    const std::string rtf = readFile(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "text/textedit-styles.rtf");
    ASSERT_FALSE(rtf.empty());
    std::string error;
    const auto read = RtfCodec::readRtf(rtf, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->paragraphs().size(), 2u);
    const TextParagraph& first = read->paragraphs()[0];
    EXPECT_EQ(first.alignment, TextAlignment::Center);
    ASSERT_EQ(first.runs.size(), 2u);
    EXPECT_EQ(first.runs[0].text, "Allegro \xC3\xA0 la");
    EXPECT_EQ(first.runs[0].style, style("Helvetica", 18.0f, false, false, Colour::calibratedRGB(1, 0, 0, 1)));
    EXPECT_EQ(first.runs[1].text, " Caf\xC3\xA9");
    EXPECT_EQ(first.runs[1].style, style("Times", 12.0f, true, true, Colour::calibratedRGB(0, 0, 1, 1)));
    const TextParagraph& second = read->paragraphs()[1];
    EXPECT_EQ(second.alignment, TextAlignment::Right);
    ASSERT_EQ(second.runs.size(), 1u);
    EXPECT_EQ(second.runs[0].text, "Fine \xE2\x80\x94 end");
    EXPECT_EQ(second.runs[0].style, style("Helvetica", 14.0f, true, false));
}

TEST(RtfCodec, OfficeStyleFileSkipsItsTablesAndKeepsItsRuns)
{
    const std::string rtf = readFile(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "text/writer-paragraphs.rtf");
    std::string error;
    const auto read = RtfCodec::readRtf(rtf, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->plainText(), "Plain text and bold green with \xE2\x82\xAC sign.\nCentred italic");
    ASSERT_EQ(read->paragraphs().size(), 2u);
    const auto& runs = read->paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style, style("Liberation Sans", 12.0f));
    EXPECT_EQ(runs[1].style, style("Liberation Sans", 12.0f, true, false, Colour::calibratedRGB(0, 128.0f / 255.0f, 0, 1)));
    EXPECT_EQ(read->paragraphs()[1].alignment, TextAlignment::Center);
    EXPECT_EQ(read->paragraphs()[1].runs[0].style, style("Times New Roman", 20.0f, false, true));
}

// unrtf is an outside RTF reader; its text output must hold our text. Without it
// installed (scripts/packages.txt lists it) the check cannot run.
TEST(RtfCodec, AnOutsideReaderReadsOurText)
{
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unrtf is not installed (scripts/install-deps installs it)";
    RichText text;
    text.append("Allegro con brio\n", style("Times", 18.0f, true));
    text.append("Andante {calmo} \\ fine", style("Helvetica", 12.0f, false, true));
    const auto file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "outside-reader.rtf";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << RtfCodec::writeRtf(text);
    const std::string command = "unrtf --text '" + file.string() + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer {};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
            output += buffer.data();
        pclose(pipe);
    }
    EXPECT_NE(output.find("Allegro con brio"), std::string::npos) << output;
    EXPECT_NE(output.find("Andante {calmo} \\ fine"), std::string::npos) << output;
}

TEST(RtfCodec, HostileInputIsRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::string rtf;
        const char* reason;
    };
    const Case cases[] {
        {"no RTF", "hello", "does not begin"},
        {"too deep", "{\\rtf1 " + std::string(5000, '{') + "x" + std::string(5000, '}') + "}", "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(RtfCodec::readRtf(c.rtf, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Cut short or unbalanced RTF still gives what it holds.
    const auto cut = RtfCodec::readRtf("{\\rtf1 {\\b bold");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->plainText(), "bold");
    // Bytes that are no UTF-8 become replacement characters.
    const auto invalid = RtfCodec::readRtf("{\\rtf1 a\xFF" "b\xC3}");
    ASSERT_TRUE(invalid);
    EXPECT_TRUE(isValidUtf8(invalid->plainText()));
    EXPECT_EQ(invalid->plainText(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(RtfCodec, RtfdPackagesWithImpossibleCountsAreRefused)
{
    const auto package = [](std::vector<uint32_t> words, std::string tail = {}) {
        std::vector<uint8_t> bytes {'r', 't', 'f', 'd'};
        for (uint32_t word : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] {
        {"no entries", package({0, 0}), "entries"},
        {"a billion entries", package({0, 1000000000}), "entries"},
        {"a name past the end", package({0, 1, 4000000000u}), "does not fit"},
        {"data past the end", package({0, 1, 7, 4000000000u}, "TXT.rtf"), "runs past the end"},
        {"no text entry", package({0, 1, 3}, std::string("abc\0\0\0\0", 7)), "TXT.rtf"},
        {"header cut short", package({0}), "cut short"},
        {"another version", package({9, 1}), "version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(RtfCodec::readRtfd(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Text that changes style at every character makes a run per character, each
// costing far more than its character: every run is charged to the budget, so
// a small file cannot build a large document.
TEST(RtfCodec, EveryStyleRunIsChargedToTheBudget)
{
    constexpr int runs = 20000;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 ";
    for (int i = 0; i < runs / 2; ++i)
        rtf += "\\b a\\b0 a";
    rtf += "}";

    DecodeBudget roomy(rtf.size());
    std::string error;
    const auto read = RtfCodec::readRtf(rtf, roomy, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->paragraphs().back().runs.size(), static_cast<std::size_t>(runs));
    const std::size_t runCost = RichText::runBytes(read->paragraphs().back().runs.back());
    EXPECT_GT(runCost, 4u * sizeof(char)) << "a run costs more than a character";
    EXPECT_GE(roomy.spent(), runs * runCost) << "each run charged";
    EXPECT_GE(read->memoryBytes(), runs * runCost);

    // A budget that holds the characters but not the runs refuses the text.
    DecodeBudget tight(0);
    ASSERT_GT(tight.limit(), runs * 4u);
    ASSERT_LT(tight.limit(), runs * runCost);
    std::string refusal;
    EXPECT_FALSE(RtfCodec::readRtf(rtf, tight, &refusal));
    EXPECT_NE(refusal.find("style runs"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line";
}

// Pasted megabytes of text alternating its style: what the reader holds at its
// peak, the list of runs while it grows included, is what the budget counts,
// so the budget's peak bounds the memory; past it the paste is refused with
// the reason rather than pasted as a text block of its raw characters.
TEST(RtfCodec, AlternatingStyleRunsAreBoundedAtTheirPeak)
{
    const auto alternating = [](std::size_t bytes) {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 ";
        rtf.reserve(bytes + 16);
        while (rtf.size() < bytes)
            rtf += "\\b a\\b0 a";
        return rtf + "}";
    };
    // Accepted: the peak covers the runs' records at the moment their list
    // last grew (its old records beside twice as many new ones), more than
    // the records kept at the end (fewer than three quarters of the list).
    const std::string small = alternating(200000);
    DecodeBudget roomy(small.size());
    const auto read = RtfCodec::readRtf(small, roomy);
    ASSERT_TRUE(read);
    const std::vector<RichTextRun>& runs = read->paragraphs().back().runs;
    ASSERT_LT(4 * runs.size(), 3 * runs.capacity());
    EXPECT_GE(roomy.peak(), (runs.capacity() + runs.capacity() / 2) * sizeof(RichTextRun));
    EXPECT_LE(roomy.peak(), roomy.limit());

    // Refused: 7.2 MB of it never holds more than the budget allows.
    const std::string large = alternating(7200000);
    DecodeBudget budget(large.size());
    std::string error;
    EXPECT_FALSE(RtfCodec::readRtf(large, budget, &error));
    EXPECT_NE(error.find("style runs"), std::string::npos) << error;
    EXPECT_LE(budget.peak(), budget.limit());
    EXPECT_EQ(budget.limit(), DecodeBudget::ceilingBytes);

    // The paste refuses it with the reason, on one line.
    std::string pasteError;
    EXPECT_EQ(EditorPaste::textFromRichText(
                  {reinterpret_cast<const std::uint8_t*>(large.data()), large.size()}, pasteError),
        nullptr);
    EXPECT_NE(pasteError.find("rich text cannot be pasted: RTF at byte"), std::string::npos) << pasteError;
    EXPECT_EQ(pasteError.find('\n'), std::string::npos);
    // Text that is no RTF still pastes as its characters.
    const std::string plain = "no rich text";
    const auto text = EditorPaste::textFromRichText(
        {reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}, pasteError);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), plain);
}

// A font name padded with spaces reads as the name: a pasted megabyte of them
// takes the reader as long as any megabyte, not the minutes that cutting one
// space at a time took (about 13 s for 240 KB, four times as long for twice as
// many); the text's runs are in that font.
TEST(RtfCodec, AFontNameOfManyLeadingSpacesReadsInLinearTime)
{
    struct Row {
        const char* name;
        std::string table;
        std::string family;
    };
    const std::vector<Row> rows {
        {"spaces before and after", "{\\f0  Helvetica  ;}", "Helvetica"},
        {"semicolons after", "{\\f0 Helvetica;;}", "Helvetica"},
        {"a megabyte of spaces first", "{\\f0" + std::string(std::size_t {1} << 20, ' ') + "Helvetica;}",
            "Helvetica"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string rtf = "{\\rtf1{\\fonttbl" + row.table + "}\\f0 x}";
        const auto started = std::chrono::steady_clock::now();
        const auto read = RtfCodec::readRtf(rtf);
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(read);
        EXPECT_EQ(read->styleAtStart().family, row.family);
        EXPECT_EQ(read->plainText(), "x");
        EXPECT_LT(took, std::chrono::seconds(5));
    }
}

// Pasted rich text of thousands of empty lines before its words: every empty
// line is as high as the text's first style says, found once, not once a line
// (12,000 lines took 8.5 s, twice as many four times as long); the text block
// is as high as its lines, and written back it keeps them.
TEST(RtfCodec, ManyEmptyLinesBeforeTheWordsPasteInLinearTime)
{
    const auto pasted = [](std::size_t emptyLines) {
        std::string rtf = "{\\rtf1{\\fonttbl\\f0 Helvetica;}\\f0\\fs40 ";
        for (std::size_t line = 0; line < emptyLines; ++line)
            rtf += "\\par ";
        rtf += "x}";
        std::string error;
        return EditorPaste::textFromRichText({reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()}, error);
    };
    const auto started = std::chrono::steady_clock::now();
    const auto few = pasted(10000);
    const auto many = pasted(20000);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_NE(few, nullptr);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->text().paragraphs().size(), 20001u);
    EXPECT_EQ(many->text().styleAtStart().size, 20.0f);
    // Each of the 10,000 more empty lines is an empty line of the 20-point start.
    EXPECT_NEAR(many->bounds().height - few->bounds().height, 10000 * 1.2 * 20.0, 1e-3);
    const auto written = RtfCodec::readRtf(RtfCodec::writeRtf(many->text()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->paragraphs().size(), 20001u);
    EXPECT_EQ(written->plainText(), many->text().plainText());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(Utf8Text, InvalidSequencesAreReplacedAndCutsKeepWholeCharacters)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\x80", r},
        {"\xC0\xAF", r + r},              // overlong slash
        {"\xED\xA0\x80", r + r + r},      // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"a\xE2\x82", "a" + r + r},       // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(validUtf8(c.in), c.out);
    EXPECT_EQ(utf8PrefixBytes("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
    EXPECT_EQ(utf8Length("\xC3\xA9t\xF0\x9D\x84\x9E"), 3u);
}

}  // namespace
}  // namespace tessarel
