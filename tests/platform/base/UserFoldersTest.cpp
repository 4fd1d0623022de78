#include "platform/UserFolders.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(UserFoldersTest, StandardizedPaths)
{
    const std::filesystem::path home = "/home/ana";
    struct Row {
        const char* path;
        const char* standardized;
    };
    const Row rows[] = {
        { "~", "/home/ana" },
        { "~/Documents", "/home/ana/Documents" },
        { "~/Scores/../Documents/", "/home/ana/Documents" },
        { "/a//b/./c", "/a/b/c" },
        { "/a/b/../../..", "/" },
        { "/", "/" },
        { "relative/./x", "relative/x" },
        { "~ana/x", "~ana/x" }, // other users' homes are not looked up
        { "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(standardizePath(row.path, home), row.standardized);
    }
}

TEST(UserFoldersTest, XdgDocumentsFolder)
{
    const std::filesystem::path home = "/home/ana";
    struct Row {
        const char* userDirs;
        const char* documents;
    };
    const Row rows[] = {
        { "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ana/Dokumente" },
        { "# comment\n  XDG_DOCUMENTS_DIR = \"/data/docs/\"\n", "/data/docs" },
        { "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ana/Documents" }, // switched off
        { "XDG_DOCUMENTS_DIR=\"docs\"\n", "/home/ana/Documents" }, // relative: not allowed
        { "XDG_DOCUMENTS_DIR=$HOME/Docs\n", "/home/ana/Documents" }, // unquoted: not the format
        { "", "/home/ana/Documents" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.userDirs);
        EXPECT_EQ(documentsDirectory(row.userDirs, home), row.documents);
    }
}

} // namespace
} // namespace tessarel
