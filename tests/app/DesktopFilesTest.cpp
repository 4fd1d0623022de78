// The desktop entry and the file types: checked with the desktop's own tools,
// installed into a scratch prefix, never into the user's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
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

// Every file kind the program saves shows a picture of its own on the
// desktop: the type names its icon, the icon is installed under that name
// as a well-formed SVG, no two kinds share a picture, and the desktop's
// reader finds the type's own icon before the shared one.
TEST(DesktopFilesTest, EveryFileKindHasAnIconOfItsOwn)
{
    std::ifstream in(packagingFolder() / "tessarelpro-mime.xml");
    const std::string types {std::istreambuf_iterator<char>(in), {}};
    const fs::path icons = packagingFolder() / "icons" / "hicolor" / "scalable" / "mimetypes";
    const std::regex typeBlock(R"re(<mime-type type="([^"]+)">([\s\S]*?)</mime-type>)re");
    std::set<std::string> declared;
    std::set<std::string> pictures;
    for (auto it = std::sregex_iterator(types.begin(), types.end(), typeBlock); it != std::sregex_iterator(); ++it) {
        const std::string type = (*it)[1];
        const std::string block = (*it)[2];
        SCOPED_TRACE(type);
        declared.insert(type);
        std::string name = type;
        std::replace(name.begin(), name.end(), '/', '-');
        EXPECT_NE(block.find("<icon name=\"" + name + "\"/>"), std::string::npos);
        const fs::path icon = icons / (name + ".svg");
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        std::ifstream picture(icon, std::ios::binary);
        const std::string svg {std::istreambuf_iterator<char>(picture), {}};
        EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos) << "drawn on the square every size scales";
        EXPECT_TRUE(pictures.insert(svg).second) << "the same picture as another kind";
        if (haveTool("xmllint")) {
            int status = 0;
            const std::string output = runCommand("xmllint --noout '" + icon.string() + "' 2>&1", status);
            EXPECT_EQ(status, 0) << output;
        }
    }
    const std::set<std::string> saved {"application/x-tessarel-score", "application/x-tessarel-exchange",
        "application/x-tessarel-template", "application/x-tessarel-text-library",
        "application/x-tessarel-percussion-map"};
    for (const std::string& type : saved)
        EXPECT_TRUE(declared.contains(type)) << type;

    if (!haveTool("update-mime-database") || !haveTool("gio"))
        GTEST_SKIP() << "shared-mime-info or gio is not installed";
    ScratchPrefix prefix;
    int status = 0;
    const std::string built =
        runCommand("update-mime-database '" + (prefix.root / "share" / "mime").string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << built;
    prefix.write("score.qvp", "bplist00");
    prefix.write("texts.ql", "library");
    for (const auto& [file, icon] : {std::pair {"score.qvp", "application-x-tessarel-exchange"},
             std::pair {"texts.ql", "application-x-tessarel-text-library"}}) {
        const std::string shown = runCommand(prefix.environment(true) + "gio info -a standard::icon '" +
                                                 (prefix.root / file).string() + "' 2>/dev/null",
            status);
        EXPECT_NE(shown.find(std::string("standard::icon: ") + icon + ","), std::string::npos) << shown;
    }
}

}  // namespace desktop_files_test
}  // namespace
}  // namespace tessarel
