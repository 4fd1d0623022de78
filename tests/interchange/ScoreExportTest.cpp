// The text exports chosen by a file's extension, and the header lines that
// open a GMN export at each level.
#include "interchange/ScoreExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"
#include "settings/GmnOptions.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace score_export_test {

// Parses four notes from GMN text. A fatal assertion cannot be used in a function that returns a
// value, so a failed import is only recorded here and null is returned; callers must assert the
// pointer before they dereference it.
std::unique_ptr<ScoreView> smallScore()
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore("[ c/4 d e f ]", &error);
    EXPECT_TRUE(score != nullptr) << error.text();
    return score;
}

// Splits at line feeds. A final line feed adds no empty last line, while blank lines inside the
// text are kept and count towards the indexes used below.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace score_export_test
using namespace score_export_test;

// Only the part after the last dot counts, so "a.gmn.txt" has no format but "a.txt.gmn" is GMN. A
// name that is all extension, such as ".gmn", has none, and near misses like "a.gm" and "a.gmnx"
// show that the whole extension must match.
TEST(ScoreExport, TheExtensionChoosesTheTextWhateverItsCase)
{
    using Format = ScoreExport::Format;
    const struct {
        const char* path;
        Format format;
    } rows[] = {
        {"a.gmn", Format::Gmn},
        {"a.GMN", Format::Gmn},
        {"a.xml", Format::MusicXml},
        {"a.musicxml", Format::MusicXml},
        {"a.MusicXML", Format::MusicXml},
        {"a.om", Format::OM},
        {"a.maxpat", Format::QList},
        {"a.sco", Format::Csound},
        {"a.Sco", Format::Csound},
        {"a.gmn.txt", Format::None},
        {"a.txt.gmn", Format::Gmn},
        {"gmn", Format::None},
        {".gmn", Format::None},
        {"a.", Format::None},
        {"a.mid", Format::None},
        {"a.gm", Format::None},
        {"a.gmnx", Format::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ScoreExport::formatOf(row.path), row.format) << row.path;
}

TEST(ScoreExport, AnExtensionWithoutATextExportWritesNothingAndSaysWhich)
{
    auto score = smallScore();
    ASSERT_TRUE(score);
    const test::PrivateFolder folder("score-export");
    std::string error;
    EXPECT_FALSE(ScoreExport::write(*score, GmnOptions(), folder.path() / "a.mid", &error));
    EXPECT_EQ(error, "no text export for the extension \".mid\"");
    // The refusal has to come before the file is created, or an empty "a.mid" would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.mid"));
    // Cleared so that a failure of the next write does not print the message of the refused one.
    error.clear();
    ASSERT_TRUE(ScoreExport::write(*score, GmnOptions(), folder.path() / "a.GMN", &error)) << error;
    std::ifstream written(folder.path() / "a.GMN");
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("%% GMN Converted", 0), 0u) << text;
}

// Two spaces before the version; the level's line; from level 1 on, whether
// the graphics voice is in.
TEST(ScoreExport, GmnHeaderLinesByLevelAndGraphics)
{
    auto score = smallScore();
    ASSERT_TRUE(score);
    const std::string first = "%% GMN Converted from TessarelPro File Version  " + std::to_string(score->version());
    // Level 0 expects the same two lines whether graphics are on or off; levels 1 and 2 expect a
    // third line that follows the flag.
    const struct {
        int32_t level;
        bool graphics;
        std::vector<std::string> header;
    } rows[] = {
        {0, false, {first, "%% Basic Guido - Notes and Rests Only"}},
        {0, true, {first, "%% Basic Guido - Notes and Rests Only"}},
        {1, false, {first, "%% Basic Guido", "%% Graphics Voice Excluded..."}},
        {1, true, {first, "%% Basic Guido", "%% Graphics Voice Included..."}},
        {2, false, {first, "%% Advanced Guido", "%% Graphics Voice Excluded..."}},
        {2, true, {first, "%% Advanced Guido", "%% Graphics Voice Included..."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + (row.graphics ? " with graphics" : " without graphics"));
        GmnOptions options;
        options.setGuidoLevel(row.level);
        options.setIncludeGraphicsBox(row.graphics);
        const std::vector<std::string> lines = linesOf(ScoreExport::guidoText(*score, options));
        // Strictly more lines than the header has, because the checks below copy that many and
        // then index the one after them. With the two-line header of level 0, at least three lines
        // are needed.
        ASSERT_GT(lines.size(), row.header.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(row.header.size())),
            row.header);
        // Also catches a surplus header line, such as a graphics line written at level 0.
        EXPECT_EQ(lines[row.header.size()].rfind("%% ", 0), std::string::npos) << "the score follows the header";
    }
}

}  // namespace
}  // namespace tessarel
