// The desktop entry and the file types: checked with the desktop's own tools,
// installed into a scratch prefix, never into the user's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tessarel {
namespace {
namespace desktop_files_test {

namespace fs = std::filesystem;

fs::path packagingFolder()
{
    return fs::path(TESSAREL_TEST_DIR).parent_path().parent_path() / "packaging" / "linux";
}

bool haveTool(const char* name)
{
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// The command's standard output, its last newline dropped; its exit status in `status`.
std::string runCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    std::array<char, 256> buffer {};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        output += buffer.data();
    status = ::pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

TEST(DesktopFilesTest, TheDesktopEntryIsValid)
{
    if (!haveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    int status = 0;
    const std::string output =
        runCommand("desktop-file-validate '" + (packagingFolder() / "tessarelpro.desktop").string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "") << "hints and warnings too";
}

struct ScratchPrefix {
    fs::path root;
    ScratchPrefix()
    {
        root = fs::temp_directory_path() / ("tessarel-desktop-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "share" / "mime" / "packages");
        fs::copy_file(packagingFolder() / "tessarelpro-mime.xml", root / "share" / "mime" / "packages" / "tessarelpro.xml");
    }
    ~ScratchPrefix() { fs::remove_all(root); }
    std::string environment(bool gnome) const
    {
        const std::string share = (root / "share").string();
        return "XDG_DATA_HOME='" + share + "' XDG_DATA_DIRS='" + share + ":/usr/share' " +
               (gnome ? "XDG_CURRENT_DESKTOP=GNOME " : "XDG_CURRENT_DESKTOP= ");
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
};

TEST(DesktopFilesTest, InstalledTypesNameOurFiles)
{
    if (!haveTool("update-mime-database") || !haveTool("xdg-mime"))
        GTEST_SKIP() << "shared-mime-info or xdg-utils is not installed";
    ScratchPrefix prefix;
    int status = 0;
    const std::string built =
        runCommand("update-mime-database '" + (prefix.root / "share" / "mime").string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << built;

    // A score file as the program writes it: a typed stream.
    const std::string typedStream = std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@", 18);
    prefix.write("score.qv", typedStream);
    prefix.write("template.qt", typedStream);
    prefix.write("movie.qt", std::string("\0\0\0\x14" "ftypqt  \0\0\0\0", 16));
    prefix.write("drums.qpm", typedStream);

    auto query = [&](const std::string& file, bool gnome) {
        int queried = 0;
        return runCommand(prefix.environment(gnome) + "xdg-mime query filetype '" + (prefix.root / file).string() +
                              "' 2>/dev/null",
            queried);
    };
    EXPECT_EQ(query("score.qv", false), "application/x-tessarel-score");
    EXPECT_EQ(query("drums.qpm", false), "application/x-tessarel-percussion-map");
    // Only a reader that follows the shared database's rules (a glob shared
    // by two types is decided by the contents) tells a template from a movie.
    if (!haveTool("gio"))
        GTEST_SKIP() << "gio is not installed (Debian package libglib2.0-bin)";
    EXPECT_EQ(query("score.qv", true), "application/x-tessarel-score");
    EXPECT_EQ(query("template.qt", true), "application/x-tessarel-template");
    EXPECT_EQ(query("movie.qt", true), "video/quicktime");
}

}  // namespace desktop_files_test
}  // namespace
}  // namespace tessarel
