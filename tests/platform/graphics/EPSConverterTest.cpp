#include "platform/graphics/EPSConverter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace tessarel {
namespace {

std::vector<std::uint8_t> epsBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(EPSConverter, APictureBecomesAPDFOfItsBox)
{
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 40\n"
                            "newpath 5 5 moveto 55 35 lineto 2 setlinewidth stroke showpage\n";
    std::string error;
    const auto pdf = EPSConverter::convertToPDF(epsBytes(eps), &error);
    ASSERT_TRUE(pdf.has_value()) << error;
    ASSERT_GE(pdf->size(), 5u);
    EXPECT_EQ(std::memcmp(pdf->data(), "%PDF", 4), 0);
    const std::string text(pdf->begin(), pdf->end());
    EXPECT_NE(text.find("/MediaBox [0 0 60 40]"), std::string::npos) << "the page is the bounding box";
}

// A program that never ends is ended at the limit, and no picture comes of it;
// programs that reach for files or fail give no picture either.
TEST(EPSConverter, ProgramsThatRunOnOrFailGiveNoPicture)
{
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    struct Case {
        const char* what;
        std::string program;
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {
        {"an endless loop", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n", std::chrono::milliseconds(1500)},
        {"a file read", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n(/etc/passwd) (r) file pop showpage\n",
            std::chrono::milliseconds(10000)},
        {"an error", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n", std::chrono::milliseconds(10000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        std::string error;
        EXPECT_FALSE(EPSConverter::convertToPDF(epsBytes(c.program), &error, c.limit).has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, c.limit + std::chrono::seconds(2));
    }
    EXPECT_EQ(EPSConverter::defaultTimeLimit, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace tessarel
