#include "platform/graphics/EPSConverter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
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

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it, given none) for a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A folder of the test's own, made under parent, removed with what is in it.
struct OwnFolder {
    fs::path path;
    explicit OwnFolder(const fs::path& parent)
    {
        fs::create_directories(parent);
        std::string pattern = (parent / "eps-secret-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~OwnFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

// The text Ghostscript finds on the pages of a PDF.
std::string textOfPDF(const fs::path& pdf)
{
    const std::string command
        = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- '" + pdf.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, read);
    ::pclose(pipe);
    return text;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A picture's program may reach only its own input and output: not a file in
// the editor's temporary folder (the one TMPDIR names, or /tmp without it) by
// its full name or by Ghostscript's temporary-folder names, not by permissions
// handed in through the environment; and whatever it writes there goes nowhere
// the user sees. The picture is still drawn.
TEST(EPSConverter, APictureNeitherReadsNorLeavesFilesInTheTemporaryFolder)
{
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const fs::path own = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "eps-temporary";
    struct Case {
        const char* what;
        fs::path parent; // where the folder holding the secret is made
        bool asTemporary; // that folder is this process's TMPDIR (else TMPDIR is unset)
        std::optional<std::string> gsOptions;
    };
    const Case cases[] = {
        { "TMPDIR names a folder", own, true, std::nullopt },
        { "no TMPDIR: a folder in /tmp", "/tmp", false, std::nullopt },
        { "read permission in GS_OPTIONS", own, true, "--permit-file-read=SECRET/ --permit-file-write=SECRET/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnFolder secrets(c.parent);
        ASSERT_FALSE(secrets.path.empty());
        std::ofstream(secrets.path / "secret.txt") << "PRIVATE-WORDS\n";
        const std::string folder = secrets.path.string();
        std::optional<std::string> gsOptions = c.gsOptions;
        for (std::size_t at = gsOptions ? gsOptions->find("SECRET") : std::string::npos; at != std::string::npos;
             at = gsOptions->find("SECRET"))
            gsOptions->replace(at, 6, folder);
        const ScopedVariable temporary("TMPDIR", c.asTemporary ? std::optional<std::string>(folder) : std::nullopt);
        const ScopedVariable options("GS_OPTIONS", gsOptions);

        // Each line that is read is shown; each attempt that fails is passed over.
        const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 400 100\n"
                                "/Helvetica findfont 10 scalefont setfont /y 90 def /buf 200 string def\n"
                                "/put { 10 y moveto show /y y 12 sub def } def\n"
                                "mark { ("
            + folder
            + "/secret.txt) (r) file buf readline pop put } stopped cleartomark\n"
              "mark { (%temp%secret.txt) (r) file buf readline pop put } stopped cleartomark\n"
              "mark { (secret.txt) (r) file buf readline pop put } stopped cleartomark\n"
              "mark { ("
            + folder
            + "/written.txt) (w) file dup (x) writestring closefile } stopped cleartomark\n"
              "mark { (%temp%written.txt) (w) file dup (x) writestring closefile } stopped cleartomark\n"
              "mark { null (w) .tempfile closefile pop } stopped cleartomark\n"
              "(PICTURE-DRAWN) put newpath 5 5 moveto 55 35 lineto stroke showpage\n";
        std::string error;
        const auto pdf = EPSConverter::convertToPDF(epsBytes(eps), &error);
        ASSERT_TRUE(pdf.has_value()) << error;

        EXPECT_EQ(namesIn(secrets.path), std::vector<std::string> { "secret.txt" }) << "nothing written, nothing left";
        const OwnFolder reading(own);
        const fs::path written = reading.path / "picture.pdf";
        std::ofstream(written, std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf->data()), static_cast<std::streamsize>(pdf->size()));
        const std::string text = textOfPDF(written);
        EXPECT_NE(text.find("PICTURE-DRAWN"), std::string::npos) << text;
        EXPECT_EQ(text.find("PRIVATE-WORDS"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tessarel
