// The command-line tools on the sample score: written as both forms, reopened
// and saved again unchanged, drawn the same before and after, and bad input
// refused in one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

fs::path toolScratch(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "tools";
    fs::create_directories(folder);
    return folder / name;
}

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tool's exit status, its standard error in *errors.
int runTool(const std::string& arguments, std::string* errors = nullptr)
{
    const fs::path errorFile = toolScratch("stderr.txt");
    const std::string command = arguments + " 2> " + errorFile.string() + " > /dev/null";
    const int status = std::system(command.c_str());
    if (errors != nullptr)
        *errors = contentsOf(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a command that must succeed; empty when it failed.
std::string outputOf(const std::string& command)
{
    const fs::path outputFile = toolScratch("stdout.txt");
    const int status = std::system((command + " > " + outputFile.string() + " 2> /dev/null").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? contentsOf(outputFile) : std::string();
}

const std::string sampleTool = ::tessarel::test::paths::tool("sample-score");
const std::string renderTool = ::tessarel::test::paths::tool("score-render");
const std::string openTool = ::tessarel::test::paths::tool("score-open");
const std::string dropTool = ::tessarel::test::paths::tool("score-drop");

TEST(ScoreTools, SampleScoreReopenedAndSavedAgainIsTheSameFileAndDrawsTheSame)
{
    for (const std::string extension : {".qv", ".qvp"}) {
        const fs::path original = toolScratch("sample" + extension);
        ASSERT_EQ(runTool(sampleTool + " " + original.string()), 0);
        std::string error;
        auto score = ScoreFile::open(original, &error);
        ASSERT_TRUE(score) << error;
        const fs::path again = toolScratch("again" + extension);
        ASSERT_TRUE(ScoreFile::save(*score, again, &error)) << error;
        EXPECT_EQ(contentsOf(original), contentsOf(again)) << extension;

        for (const int page : {1, 2, 3}) {
            const std::string suffix = extension.substr(1) + "-" + std::to_string(page) + ".png";
            const fs::path before = toolScratch("before-" + suffix);
            const fs::path after = toolScratch("after-" + suffix);
            const std::string options = " --page " + std::to_string(page) + " --dpi 72";
            std::string errors;
            ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + before.string() + options, &errors), 0)
                << errors;
            ASSERT_EQ(runTool(renderTool + " " + again.string() + " " + after.string() + options), 0);
            const std::string pixels = contentsOf(before);
            EXPECT_GT(pixels.size(), 1000u);
            EXPECT_EQ(pixels, contentsOf(after)) << suffix;
        }
    }
}

TEST(ScoreTools, APdfHoldsEveryPage)
{
    const fs::path original = toolScratch("pages.qv");
    ASSERT_EQ(runTool(sampleTool + " " + original.string()), 0);
    EXPECT_EQ(outputOf(openTool + " " + original.string()).rfind("4 pages, ", 0), 0u);
    // Saved again by the tool, as the other kind: the same score opens from it.
    const fs::path resaved = toolScratch("pages-resaved.qvp");
    const std::string saving = outputOf(openTool + " " + original.string() + " --save-as " + resaved.string());
    EXPECT_NE(saving.find("\nsaved in "), std::string::npos) << saving;
    EXPECT_EQ(outputOf(openTool + " " + resaved.string()).rfind("4 pages, ", 0), 0u);
    const fs::path pdf = toolScratch("pages.pdf");
    ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + pdf.string()), 0);
    const std::string text = contentsOf(pdf);
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    EXPECT_NE(text.find("/Count 4"), std::string::npos);
}

// Pictures are read through Qt, whose application object the tool makes at the
// first picture: met on one of the PDF writer's threads, that object must outlive
// the thread (it was ended after it, and the tool crashed). Pages with a bitmap
// and a PDF picture drawn on several threads are the bytes drawn on one.
TEST(ScoreTools, APdfOfPicturesDrawnOnSeveralThreadsIsTheOneDrawnOnOne)
{
    const fs::path original = toolScratch("pictures.qv");
    ASSERT_EQ(runTool(sampleTool + " " + original.string()), 0);
    const fs::path bitmap = toolScratch("picture.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(bitmap.string())));
    const fs::path page = toolScratch("picture-page.pdf");
    ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + page.string() + " --page 1"), 0);
    const fs::path withPictures = toolScratch("pictures-dropped.qv");
    ASSERT_EQ(runTool(dropTool + " " + original.string() + " " + withPictures.string()
                  + " --staff 1 --measure 2 " + bitmap.string() + " " + page.string()),
        0);
    const fs::path alone = toolScratch("pictures-1.pdf");
    ASSERT_EQ(runTool(renderTool + " " + withPictures.string() + " " + alone.string() + " --threads 1"), 0);
    for (const int threads : {2, 4}) {
        const fs::path sideBySide = toolScratch("pictures-" + std::to_string(threads) + ".pdf");
        std::string errors;
        ASSERT_EQ(runTool(renderTool + " " + withPictures.string() + " " + sideBySide.string() + " --threads "
                          + std::to_string(threads),
                      &errors),
            0)
            << threads << " threads: " << errors;
        EXPECT_EQ(contentsOf(sideBySide), contentsOf(alone)) << threads << " threads";
    }
}

// The share of pixels of either image whose grey differs by more than a quarter of
// the range from that of every pixel of the other within one pixel of it;
// images of different sizes differ everywhere.
double differingBeyondAPixel(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return 1.0;
    const QImage a = first.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = second.convertToFormat(QImage::Format_Grayscale8);
    const auto differsFromAllNear = [](const QImage& from, const QImage& in, int x, int y) {
        const int grey = from.constScanLine(y)[x];
        for (int ny = std::max(0, y - 1); ny <= std::min(in.height() - 1, y + 1); ++ny)
            for (int nx = std::max(0, x - 1); nx <= std::min(in.width() - 1, x + 1); ++nx)
                if (std::abs(in.constScanLine(ny)[nx] - grey) <= 64)
                    return false;
        return true;
    };
    std::int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.constScanLine(y)[x] != b.constScanLine(y)[x]
                && (differsFromAllNear(a, b, x, y) || differsFromAllNear(b, a, x, y)))
                ++differing;
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

bool havePopplerTools()
{
    return std::system("command -v pdffonts pdftotext pdftoppm > /dev/null 2>&1") == 0;
}

// The sample score's PDF keeps its fonts: every font in it is embedded (poppler's
// pdffonts says "yes" in its "emb" column), its page and measure numbers are text a
// reader finds, and its pages look as they do with every glyph drawn as an outline,
// antialiasing aside.
TEST(ScoreTools, APdfEmbedsItsFontsAndLooksAsItsOutlinesDo)
{
    if (!havePopplerTools())
        GTEST_SKIP() << "poppler-utils (pdffonts, pdftotext, pdftoppm) are not installed";
    const fs::path original = toolScratch("fonts.qv");
    ASSERT_EQ(runTool(sampleTool + " " + original.string()), 0);
    const fs::path embedded = toolScratch("fonts.pdf");
    const fs::path outlines = toolScratch("outlines.pdf");
    std::string errors;
    ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + embedded.string(), &errors), 0) << errors;
    ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + outlines.string() + " --outlines", &errors), 0)
        << errors;

    // pdffonts: two heading lines, then one line a font: name, type, encoding, then
    // "emb sub uni" as yes or no, then the object number.
    std::istringstream fonts(outputOf("pdffonts " + embedded.string()));
    std::string line;
    std::vector<std::string> fontLines;
    while (std::getline(fonts, line))
        if (line.find("yes") != std::string::npos || line.find("no ") != std::string::npos)
            fontLines.push_back(line);
    ASSERT_GE(fontLines.size(), 2u) << "the music font and a text font";
    bool music = false;
    for (const std::string& font : fontLines) {
        std::istringstream columns(font);
        std::vector<std::string> words {std::istream_iterator<std::string>(columns), {}};
        ASSERT_GE(words.size(), 5u) << font;
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << font;
        music = music || font.find("Bravura") != std::string::npos;
    }
    EXPECT_TRUE(music) << "Bravura is one of the fonts";
    EXPECT_EQ(outputOf("pdffonts " + outlines.string()).find("Bravura"), std::string::npos);

    // Each page's text holds its page number, and the pages hold measure numbers
    // besides.
    std::set<std::string> otherNumbers;
    for (int page = 1; page <= 4; ++page) {
        const std::string number = std::to_string(page);
        std::istringstream text(
            outputOf("pdftotext -f " + number + " -l " + number + " " + embedded.string() + " -"));
        const std::set<std::string> words {std::istream_iterator<std::string>(text), {}};
        EXPECT_TRUE(words.count(number)) << "page " << number;
        for (const std::string& word : words)
            if (word.find_first_not_of("0123456789") == std::string::npos && word != number)
                otherNumbers.insert(word);
    }
    EXPECT_FALSE(otherNumbers.empty()) << "no measure numbers";
    EXPECT_EQ(outputOf("pdftotext " + outlines.string() + " -").find_first_not_of(" \n\f"), std::string::npos)
        << "outlines are no text";

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string number = std::to_string(page);
        for (const fs::path& pdf : {embedded, outlines})
            ASSERT_EQ(runTool("pdftoppm -r 150 -png -f " + number + " -l " + number + " -singlefile " + pdf.string()
                              + " " + (toolScratch(pdf.stem().string() + "-" + number)).string()),
                0);
        const QImage fromFonts(QString::fromStdString(toolScratch("fonts-" + number + ".png").string()));
        const QImage fromOutlines(QString::fromStdString(toolScratch("outlines-" + number + ".png").string()));
        ASSERT_FALSE(fromFonts.isNull());
        int inkedPixels = 0;
        for (int y = 0; y < fromFonts.height(); ++y)
            for (int x = 0; x < fromFonts.width(); ++x)
                inkedPixels += test::inked(fromFonts.pixel(x, y)) ? 1 : 0;
        EXPECT_GT(inkedPixels, 10000) << "the page shows music";
        // A reader places text glyphs on its pixel grid and outlines where they
        // fall: edges move by up to a pixel, nothing more.
        EXPECT_LE(differingBeyondAPixel(fromFonts, fromOutlines), 0.0012);
    }
}

// Qt's own start-up lines aside, a refusal is one line naming the tool.
std::string lastLine(const std::string& errors)
{
    std::string trimmed = errors;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const std::size_t start = trimmed.rfind('\n');
    return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

TEST(ScoreTools, BadInputIsRefusedInOneLine)
{
    const fs::path original = toolScratch("cut.qv");
    ASSERT_EQ(runTool(sampleTool + " " + original.string()), 0);
    const std::string whole = contentsOf(original);
    const fs::path cut = toolScratch("cut-short.qv");
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
    const fs::path garbage = toolScratch("garbage.qv");
    std::ofstream(garbage, std::ios::binary) << "not a score at all";

    struct Case {
        std::string command;
        std::string says;
    };
    const Case cases[] = {
        {renderTool + " " + cut.string() + " " + toolScratch("x.png").string(), "Could not open file."},
        {renderTool + " " + garbage.string() + " " + toolScratch("x.png").string(), "Could not open file."},
        {renderTool + " " + toolScratch("missing.qv").string() + " " + toolScratch("x.png").string(), "cannot open"},
        {renderTool + " " + original.string() + " " + toolScratch("x.png").string() + " --page 9", "has 4 pages"},
        {renderTool + " " + original.string() + " " + toolScratch("x.gif").string(), ".pdf or .png"},
        {sampleTool + " " + toolScratch("x.txt").string(), ".qv or .qvp"},
        {openTool + " " + cut.string(), "Could not open file."},
        {openTool + " " + toolScratch("missing.qv").string(), "cannot open"},
        {openTool + " " + original.string() + " --save-as " + toolScratch("no-folder/x.qvp").string(),
            "could not be saved"},
        {sampleTool + " " + toolScratch("no-folder/x.qv").string(), "could not be saved"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_NE(runTool(c.command, &errors), 0) << c.command;
        const std::string line = lastLine(errors);
        EXPECT_NE(line.find(c.says), std::string::npos) << c.command << ": " << errors;
        EXPECT_TRUE(line.rfind("score-render: ", 0) == 0 || line.rfind("sample-score: ", 0) == 0
                    || line.rfind("score-open: ", 0) == 0)
            << line;
    }
    EXPECT_FALSE(fs::exists(toolScratch("x.png")));
}

}  // namespace
}  // namespace tessarel
