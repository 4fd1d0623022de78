#include "platform/AtomicFileStream.h"

#include "platform/AtomicFile.h"
#include "tests/support/ResourceProbe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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
        Bytes bytes(fs::file_size(file));
        std::ifstream in(file, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    // Whether the folder's file system writes past its cache at all.
    bool writesPastTheCache() const
    {
        const fs::path probe = m_folder / "probe";
        const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
        if (descriptor >= 0)
            ::close(descriptor);
        fs::remove(probe);
        return descriptor >= 0;
    }

    // Pieces of sizes that cross every boundary of the blocks gathered (some
    // odd, some large), each made in a buffer the caller overwrites at once.
    static void handPieces(AtomicFileStream& stream, Bytes& expected, std::size_t total)
    {
        // Bytes that differ from piece to piece and from place to place.
        static const Bytes pattern = [] {
            Bytes bytes((std::size_t {3} << 20) + 4096);
            std::uint32_t state = 12345;
            for (std::uint8_t& byte : bytes) {
                state = state * 1103515245u + 12345u;
                byte = static_cast<std::uint8_t>(state >> 24);
            }
            return bytes;
        }();
        Bytes piece;
        for (std::size_t k = 0; expected.size() < total; ++k) {
            const std::size_t size = k % 5 == 4 ? (std::size_t {3} << 20) + 17 : (k * 104729) % 300000 + 1;
            piece.resize(size);
            std::memcpy(piece.data(), pattern.data() + k % 4096, size);
            const std::size_t at = expected.size();
            expected.resize(at + size);
            std::memcpy(expected.data() + at, piece.data(), size);
            if (k % 3 == 1) {
                ASSERT_TRUE(stream.writeTaking(piece));
            } else {
                ASSERT_TRUE(stream.write(piece));
                std::memset(piece.data(), 0xEE, piece.size());
            }
        }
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

// Bytes past where the cache is left land whole and in order: wherever that is
// (the start, a block, mid-block, past a megabyte), whether the file begins at
// a block or not (written to before: all through the cache then), with and
// without the writing thread.
TEST_F(AtomicFileStreamTest, BytesPastTheCacheLandInOrder)
{
    struct Case {
        std::uint64_t cachedFrom;
        std::size_t before;
        std::size_t buffers;
        std::size_t total;
    };
    const Case cases[] = {
        {0, 0, 3, 9u << 20},        {1000, 0, 3, 5u << 20}, {4096, 0, 1, (5u << 20) + 4095},
        {AtomicFileStream::cachedBytes, 0, 3, 9u << 20}, {0, 4096, 3, 5u << 20}, {0, 3, 3, 5u << 20},
        {0, 0, 0, 5u << 20},        {5000, 0, 3, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cached from " + std::to_string(c.cachedFrom) + ", " + std::to_string(c.before) +
                     " bytes before, " + std::to_string(c.buffers) + " buffers, " + std::to_string(c.total) + " bytes");
        const fs::path file = m_folder / "score.qvp";
        AtomicFile atomic(file);
        ASSERT_TRUE(atomic.open()) << atomic.error();
        Bytes expected(c.before, 'h');
        ASSERT_TRUE(atomic.write(expected));
        AtomicFileStream stream(atomic, c.buffers, c.cachedFrom);
        handPieces(stream, expected, c.total);
        ASSERT_TRUE(stream.finish()) << atomic.error();
        EXPECT_EQ(atomic.size(), expected.size());
        ASSERT_TRUE(atomic.commit()) << atomic.error();
        EXPECT_EQ(read(file), expected);
        EXPECT_EQ(entries(), 1u);
    }
}

// What goes past the cache is not left in it: the pages past the first
// megabyte of a large file written through the stream are not in memory.
TEST_F(AtomicFileStreamTest, BytesPastTheCacheAreNotLeftInIt)
{
    if (!writesPastTheCache())
        GTEST_SKIP() << "this file system does not write past its cache";
    AtomicFile atomic(m_folder / "score.qvp");
    ASSERT_TRUE(atomic.open()) << atomic.error();
    Bytes expected;
    {
        AtomicFileStream stream(atomic);
        handPieces(stream, expected, 9u << 20);
        ASSERT_TRUE(stream.finish()) << atomic.error();
    }
    const int descriptor = ::open(atomic.temporaryPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    void* mapped = ::mmap(nullptr, expected.size(), PROT_READ, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((expected.size() + page - 1) / page);
    ASSERT_EQ(::mincore(mapped, expected.size(), resident.data()), 0);
    ::munmap(mapped, expected.size());
    // From past the first megabyte to before the last block, written through the cache.
    const std::size_t first = (AtomicFileStream::cachedBytes + page - 1) / page;
    const std::size_t last = (expected.size() - AtomicFile::directBlockBytes) / page;
    std::size_t cached = 0;
    for (std::size_t k = first; k < last; ++k)
        cached += resident[k] & 1;
    EXPECT_EQ(cached, 0u) << "of " << last - first << " pages";
    ASSERT_TRUE(atomic.commit()) << atomic.error();
    EXPECT_EQ(read(atomic.target()), expected);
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

// The same while the bytes go past the cache: the disk's refusal is reported,
// not taken for a refusal of the way of writing, and the old file stays whole.
TEST_F(AtomicFileStreamTest, AFullDiskPastTheCacheStopsTheStream)
{
    const fs::path file = m_folder / "score.qvp";
    std::ofstream(file, std::ios::binary) << "old contents";
    const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Mid-way through the second block of the blocks gathered.
        const rlimit limit {(6 << 20) + 1000, (6 << 20) + 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFile atomic(file);
        if (!atomic.open())
            throw std::runtime_error("not opened: " + atomic.error());
        AtomicFileStream stream(atomic, 3, 0);
        const Bytes piece(100000, 'n');
        bool refused = false;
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
