#include "platform/MappedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {
namespace {
namespace mapped_file_test {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / ("mapped-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Bytes that differ from place to place, so that a shifted or partial read shows.
std::vector<std::uint8_t> patternOf(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 2463534242u;
    for (std::uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state);
    }
    return bytes;
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> heldBytes(const MappedFile& file)
{
    return {file.bytes().begin(), file.bytes().end()};
}

}  // namespace mapped_file_test
}  // namespace

using namespace mapped_file_test;

// Small files are read into memory, large ones mapped; either way the bytes are
// the whole file, the last one included.
TEST(MappedFileTest, GivesEveryByteOfFilesOfEverySize)
{
    const fs::path folder = freshFolder("sizes");
    struct Case {
        std::size_t size;
        bool mapped;
    };
    const std::size_t megabyte = std::size_t {1} << 20;
    const std::size_t smallestMapped = std::size_t {64} << 10;
    const Case cases[] = {
        {0, false}, {1, false}, {4095, false}, {4097, false}, {smallestMapped - 1, false},
        {smallestMapped, true}, {megabyte - 1, true}, {megabyte, true}, {3 * megabyte + 7, true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.size);
        const fs::path file = folder / ("file-" + std::to_string(one.size));
        const std::vector<std::uint8_t> written = patternOf(one.size);
        writeBytes(file, written);
        MappedFile mapped;
        std::string error;
        ASSERT_TRUE(mapped.open(file, &error)) << error;
        EXPECT_EQ(mapped.isMapped(), one.mapped);
        EXPECT_EQ(mapped.bytes().size(), one.size);
        EXPECT_TRUE(heldBytes(mapped) == written);
    }
}

// A file reopened through the same object gives its own bytes, and moving the
// object moves the bytes with it, mapped or read.
TEST(MappedFileTest, ReopeningAndMovingKeepTheRightBytes)
{
    const fs::path folder = freshFolder("moves");
    const std::vector<std::uint8_t> large = patternOf((std::size_t {1} << 20) + 100);
    const std::vector<std::uint8_t> small(large.begin(), large.begin() + 100);
    writeBytes(folder / "large", large);
    writeBytes(folder / "small", small);

    MappedFile file;
    ASSERT_TRUE(file.open(folder / "large", nullptr));
    ASSERT_TRUE(file.isMapped());
    ASSERT_TRUE(file.open(folder / "small", nullptr));
    EXPECT_FALSE(file.isMapped());
    EXPECT_TRUE(heldBytes(file) == small);

    MappedFile moved(std::move(file));
    EXPECT_TRUE(heldBytes(moved) == small);
    EXPECT_TRUE(file.bytes().empty());
    ASSERT_TRUE(file.open(folder / "large", nullptr));
    moved = std::move(file);
    EXPECT_TRUE(moved.isMapped());
    EXPECT_TRUE(heldBytes(moved) == large);
    EXPECT_FALSE(file.isMapped());
    EXPECT_TRUE(file.bytes().empty());
}

// A mapped file keeps its bytes when the file is removed or replaced by a new
// one under its name, as a save does.
TEST(MappedFileTest, MappedBytesOutliveTheFileName)
{
    const fs::path folder = freshFolder("replaced");
    const std::vector<std::uint8_t> first = patternOf(2 << 20);
    writeBytes(folder / "score", first);
    MappedFile file;
    ASSERT_TRUE(file.open(folder / "score", nullptr));
    ASSERT_TRUE(file.isMapped());
    writeBytes(folder / "new", std::vector<std::uint8_t>(first.size(), 7));
    fs::rename(folder / "new", folder / "score");
    EXPECT_TRUE(heldBytes(file) == first);
    fs::remove(folder / "score");
    EXPECT_TRUE(heldBytes(file) == first);
}

// What cannot be mapped is read to its end: a pipe whose writer sends more
// than one read takes.
TEST(MappedFileTest, ReadsAPipeToItsEnd)
{
    const fs::path folder = freshFolder("pipe");
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::uint8_t> sent = patternOf(300000);
    // A reader that stops early leaves the writer with a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] { writeBytes(pipe, sent); });
    MappedFile file;
    std::string error;
    const bool opened = file.open(pipe, &error);
    writer.join();
    ASSERT_TRUE(opened) << error;
    EXPECT_FALSE(file.isMapped());
    EXPECT_TRUE(heldBytes(file) == sent);
}

// A missing file and a folder give no bytes and say why, naming the path.
TEST(MappedFileTest, RefusesWhatIsNoReadableFile)
{
    const fs::path folder = freshFolder("refused");
    struct Case {
        fs::path path;
        std::string reason;
    };
    const Case cases[] = {
        {folder / "missing", "cannot open " + (folder / "missing").string() + ": No such file or directory"},
        {folder, "cannot read " + folder.string() + ": Is a directory"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.path);
        MappedFile file;
        std::string error;
        EXPECT_FALSE(file.open(one.path, &error));
        EXPECT_EQ(error, one.reason);
        EXPECT_TRUE(file.bytes().empty());
        EXPECT_FALSE(file.isMapped());
    }
}

}  // namespace tessarel
