#include "platform/AtomicFileStream.h"

#include "platform/AtomicFile.h"
#include "tests/support/ResourceProbe.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class AtomicFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) /
                   ("atomic-stream-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    static Bytes read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
};

// Pieces of every size, each made in one buffer the caller overwrites at once,
// land in the file in order, whatever number of buffers go round.
TEST_F(AtomicFileStreamTest, PiecesLandInOrderWhileTheCallerReusesItsBuffer)
{
    Bytes expected;
    for (const std::size_t buffers : {std::size_t {0}, std::size_t {1}, std::size_t {3}}) {
        SCOPED_TRACE(std::to_string(buffers) + " buffers");
        const fs::path file = m_folder / "score.qvp";
        AtomicFile atomic(file);
        ASSERT_TRUE(atomic.open()) << atomic.error();
        AtomicFileStream stream(atomic, buffers);
        expected.clear();
        Bytes piece;
        for (std::size_t k = 0; k < 200; ++k) {
            piece.assign((k * 7919) % 3000, static_cast<std::uint8_t>(k));
            expected.insert(expected.end(), piece.begin(), piece.end());
            // Every third piece is handed over without a copy: the buffer given
            // back is empty, and what the caller then writes in it is its own.
            if (k % 3 == 1) {
                ASSERT_TRUE(stream.writeTaking(piece));
                EXPECT_TRUE(piece.empty());
                piece.assign(k, 0xEE);
            } else {
                ASSERT_TRUE(stream.write(piece));
            }
            std::fill(piece.begin(), piece.end(), 0xEE);
        }
        EXPECT_EQ(stream.size(), expected.size());
        ASSERT_TRUE(stream.finish());
        ASSERT_TRUE(atomic.commit()) << atomic.error();
        EXPECT_EQ(read(file), expected);
        EXPECT_EQ(entries(), 1u);
    }
    // Finished, the stream takes no more.
    AtomicFile atomic(m_folder / "again.qvp");
    ASSERT_TRUE(atomic.open());
    AtomicFileStream stream(atomic);
    ASSERT_TRUE(stream.finish());
    EXPECT_FALSE(stream.write(expected));
}

// A disk that fills part-way (a file-size limit, in a child process): the
// stream says so, drops what follows, and the old file stays whole.
TEST_F(AtomicFileStreamTest, AFullDiskStopsTheStreamAndKeepsTheOldFile)
{
    const fs::path file = m_folder / "score.qvp";
    std::ofstream(file, std::ios::binary) << "old contents";
    const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFile atomic(file);
        if (!atomic.open())
            throw std::runtime_error("not opened: " + atomic.error());
        AtomicFileStream stream(atomic);
        const Bytes piece(10000, 'n');
        bool refused = false;
        // Bounded: the limit is passed after seven pieces.
        for (int k = 0; k < 1000 && !refused; ++k)
            refused = !stream.write(piece);
        if (stream.finish() || !refused || atomic.commit())
            throw std::runtime_error("the full disk was not reported");
        throw std::runtime_error(atomic.error());
    });
    EXPECT_EQ(result.crash, "");
    EXPECT_EQ(result.error, "could not write " + file.string() + ": " + std::strerror(EFBIG));
    const Bytes old = read(file);
    EXPECT_EQ(std::string(old.begin(), old.end()), "old contents");
    EXPECT_EQ(entries(), 1u);
}

// A stream given up without its commit (an error in what makes the pieces)
// leaves no temporary file and the target as it was.
TEST_F(AtomicFileStreamTest, AStreamGivenUpLeavesNothing)
{
    const fs::path file = m_folder / "score.qvp";
    {
        AtomicFile atomic(file);
        ASSERT_TRUE(atomic.open());
        AtomicFileStream stream(atomic);
        ASSERT_TRUE(stream.write(Bytes(5000, 'x')));
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(entries(), 0u);
}

}  // namespace
}  // namespace tessarel
