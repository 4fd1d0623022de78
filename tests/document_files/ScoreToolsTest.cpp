// The command-line tools on the sample score: written as both forms, reopened
// and saved again unchanged, drawn the same before and after, and bad input
// refused in one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"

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

const std::string sampleTool = TESSAREL_SAMPLE_SCORE_TOOL;
const std::string renderTool = TESSAREL_SCORE_RENDER_TOOL;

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
    const fs::path pdf = toolScratch("pages.pdf");
    ASSERT_EQ(runTool(renderTool + " " + original.string() + " " + pdf.string()), 0);
    const std::string text = contentsOf(pdf);
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    EXPECT_NE(text.find("/Count 4"), std::string::npos);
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
        {sampleTool + " " + toolScratch("no-folder/x.qv").string(), "could not be saved"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_NE(runTool(c.command, &errors), 0) << c.command;
        const std::string line = lastLine(errors);
        EXPECT_NE(line.find(c.says), std::string::npos) << c.command << ": " << errors;
        EXPECT_TRUE(line.rfind("score-render: ", 0) == 0 || line.rfind("sample-score: ", 0) == 0) << line;
    }
    EXPECT_FALSE(fs::exists(toolScratch("x.png")));
}

}  // namespace
}  // namespace tessarel
