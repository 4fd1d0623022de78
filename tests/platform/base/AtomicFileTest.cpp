#include "platform/AtomicFile.h"
#include "platform/AtomicFileStream.h"

#include "tests/support/ResourceProbe.h"
#include "tests/support/SystemCallTrap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh folder for each test.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::path(TESSAREL_TEST_OUTPUT_DIR)
            / ("atomic-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    static Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    static mode_t modeOf(const fs::path& file)
    {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    }

    // How many descriptors of this process are on files removed from the folder.
    std::size_t heldRemovedFiles() const
    {
        std::size_t held = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code failed;
            const std::string target = fs::read_symlink(entry.path(), failed).string();
            if (!failed && target.starts_with(m_folder.string()) && target.ends_with(" (deleted)"))
                ++held;
        }
        return held;
    }

    // The names in the folder, temporary files included.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path m_folder;
};

// A new file and a replaced one get all the bytes; the replaced one keeps its mode.
TEST_F(AtomicFileTest, WritesAndReplacesKeepingTheMode)
{
    const fs::path file = m_folder / "score.tes";
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("first"), &error)) << error;
    EXPECT_EQ(read(file), "first");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(modeOf(file), 0666 & ~mask);

    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("second, longer"), &error)) << error;
    EXPECT_EQ(read(file), "second, longer");
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
}

// The file a commit replaces is given back to the file system: after a run of
// saves over one name no descriptor of this process is left on a removed file
// there, whatever thread lets go of them (they are awaited for a while, not timed).
TEST_F(AtomicFileTest, ReplacedFilesAreLetGo)
{
    const fs::path file = m_folder / "score.tes";
    std::string error;
    for (int save = 0; save < 20; ++save) {
        // Up to 2.4 MB: files replaced small and large.
        const std::string text = "save " + std::to_string(save) + std::string(static_cast<std::size_t>(save) * 120'000, 'x');
        ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf(text), &error)) << error;
        ASSERT_EQ(read(file), text);
    }
    for (int wait = 0; wait < 1000 && heldRemovedFiles() != 0; ++wait)
        ::usleep(10000);
    EXPECT_EQ(heldRemovedFiles(), 0u);
    EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
}

// A small file replaced is let go by the commit itself: freeing its blocks
// costs less than a thread's start, which a tool ending at once would also
// wait for at its end.
TEST_F(AtomicFileTest, ASmallReplacedFileIsLetGoByTheCommit)
{
    const fs::path file = m_folder / "page.pdf";
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf(std::string(64'000, 'a')), &error)) << error;
    for (int save = 0; save < 10; ++save) {
        ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf(std::string(64'000 + save, 'b')), &error)) << error;
        EXPECT_EQ(heldRemovedFiles(), 0u) << "save " << save;
    }
}

// A symbolic link keeps pointing where it pointed; the file it names is replaced,
// a dangling link's file is made.
TEST_F(AtomicFileTest, SymbolicLinksKeepPointingWhereTheyPointed)
{
    fs::create_directories(m_folder / "real");
    const fs::path real = m_folder / "real" / "score.tes";
    put(real, "old");
    const fs::path link = m_folder / "link.tes";
    fs::create_symlink("real/score.tes", link);
    const fs::path chained = m_folder / "chained.tes";
    fs::create_symlink(link, chained);

    std::string error;
    ASSERT_TRUE(AtomicFile::writeFile(chained, bytesOf("new"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(fs::read_symlink(link), "real/score.tes");
    EXPECT_EQ(read(real), "new");

    const fs::path dangling = m_folder / "dangling.tes";
    fs::create_symlink("real/made.tes", dangling);
    ASSERT_TRUE(AtomicFile::writeFile(dangling, bytesOf("made"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read(m_folder / "real" / "made.tes"), "made");

    const fs::path loop = m_folder / "loop.tes";
    fs::create_symlink("loop.tes", loop);
    EXPECT_FALSE(AtomicFile::writeFile(loop, bytesOf("never"), &error));
    EXPECT_NE(error.find(std::strerror(ELOOP)), std::string::npos) << error;
}

// Targets that cannot or may not be replaced are refused with the system's reason,
// leaving nothing behind and the old file as it was.
TEST_F(AtomicFileTest, RefusalsGiveTheReason)
{
    const fs::path readOnly = m_folder / "read-only.tes";
    put(readOnly, "keep me");
    ::chmod(readOnly.c_str(), 0444);
    fs::create_directories(m_folder / "folder.tes");

    struct Row {
        const char* name;
        fs::path target;
        const char* reason;
    };
    const Row rows[] = {
        {"read-only file", readOnly, "Permission denied (the file is read-only)"},
        {"missing folder", m_folder / "no" / "such" / "score.tes", "No such file or directory"},
        {"a folder", m_folder / "folder.tes", "Is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(AtomicFile::writeFile(row.target, bytesOf("new"), &error));
        EXPECT_EQ(error, "could not write " + row.target.string() + ": " + row.reason);
    }
    EXPECT_EQ(read(readOnly), "keep me");
    EXPECT_EQ(modeOf(readOnly), 0444u);
    EXPECT_EQ(names(), (std::vector<std::string> {"folder.tes", "read-only.tes"}));
}

// Two writes to one name at once each have their own temporary file; the last
// committed wins whole.
TEST_F(AtomicFileTest, TwoWritesToOneNameDoNotShareATemporaryFile)
{
    const fs::path file = m_folder / "score.tes";
    AtomicFile first(file);
    AtomicFile second(file);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_TRUE(first.write(bytesOf("from the first write")));
    EXPECT_TRUE(second.write(bytesOf("second")));
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(read(file), "second");
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(read(file), "from the first write");
    EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
}

// A write given up, or never committed, leaves the old file and no temporary one.
TEST_F(AtomicFileTest, UncommittedWritesLeaveTheOldFile)
{
    const fs::path file = m_folder / "score.tes";
    put(file, "old");
    {
        AtomicFile abandoned(file);
        ASSERT_TRUE(abandoned.open());
        EXPECT_TRUE(abandoned.write(bytesOf("half")));
        EXPECT_EQ(names().size(), 2u);
    }
    AtomicFile discarded(file);
    ASSERT_TRUE(discarded.open());
    discarded.discard();
    EXPECT_FALSE(discarded.commit());
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
}

// A file made in parts side by side: each of several threads writes its
// parts at their places, in no order, and the file committed holds every byte
// where it was put.
TEST_F(AtomicFileTest, PartsWrittenAtTheirPlacesFromSeveralThreadsMakeTheFile)
{
    const fs::path file = m_folder / "score.tes";
    put(file, "old");
    Bytes expected(3 << 20);
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] = static_cast<std::uint8_t>(k * 131 + k / 4093);
    constexpr std::size_t parts = 4;
    constexpr std::size_t piece = 100003;
    AtomicFile writing(file);
    ASSERT_TRUE(writing.open());
    std::vector<std::thread> threads;
    std::atomic<bool> allWritten = true;
    for (std::size_t part = 0; part < parts; ++part) {
        threads.emplace_back([&, part] {
            const std::size_t from = expected.size() * part / parts;
            const std::size_t to = expected.size() * (part + 1) / parts;
            // Each thread's pieces last first, so that places past the file's end come before those below.
            for (std::size_t end = to; end > from;) {
                const std::size_t begin = end - std::min(piece, end - from);
                if (!writing.writeAt(begin, std::span(expected).subspan(begin, end - begin)))
                    allWritten = false;
                end = begin;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(allWritten.load());
    ASSERT_TRUE(writing.commit()) << writing.error();
    const std::string written = read(file);
    EXPECT_TRUE(Bytes(written.begin(), written.end()) == expected);
}

// Parts written at their places from several threads while a thread of the
// file's flushes them beside (a flush every 64 KB: many while they are written)
// make the file; the commit, or a discard, ends that thread and lets go of its
// descriptor, and a discard leaves the old file and no temporary one.
TEST_F(AtomicFileTest, PartsFlushedBesideTheirWritingMakeTheFile)
{
    const fs::path file = m_folder / "score.tes";
    Bytes expected(1 << 20);
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] = static_cast<std::uint8_t>(k * 31 + k / 1021);
    // The descriptors of this process on the folder's files, removed or not.
    const auto held = [&] {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code failed;
            if (fs::read_symlink(entry.path(), failed).string().starts_with(m_folder.string()) && !failed)
                ++count;
        }
        return count;
    };
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "discarded");
        put(file, "old");
        {
            AtomicFile writing(file);
            ASSERT_TRUE(writing.open());
            writing.flushWhileWriting(std::uint64_t {1} << 16);
            std::vector<std::thread> threads;
            std::atomic<bool> allWritten = true;
            for (std::size_t part = 0; part < 4; ++part) {
                threads.emplace_back([&, part] {
                    for (std::size_t at = expected.size() * part / 4; at < expected.size() * (part + 1) / 4; at += 8192)
                        if (!writing.writeAt(at, std::span(expected).subspan(at, 8192)))
                            allWritten = false;
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            EXPECT_TRUE(allWritten.load());
            if (committed) {
                ASSERT_TRUE(writing.commit()) << writing.error();
            } else {
                writing.discard();
            }
            EXPECT_EQ(held(), 0u) << "a descriptor of the file was kept";
        }
        const std::string written = read(file);
        if (committed) {
            EXPECT_TRUE(Bytes(written.begin(), written.end()) == expected);
        } else {
            EXPECT_EQ(written, "old");
        }
        EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
    }
}

// The flushes beside the writing run while it goes on, not at the commit: a
// save killed at one (in a child, which then waits before its commit) leaves
// the old file whole, and the next save removes what it left.
TEST_F(AtomicFileTest, AFlushBesideTheWritingRunsBeforeTheCommit)
{
    const fs::path file = m_folder / "score.tes";
    put(file, "old");
    const testing::ResourceProbe::Result killed = testing::ResourceProbe::run([&] {
        if (!testing::SystemCallTrap::killAt({SYS_fdatasync}))
            throw std::runtime_error("no system call filter");
        const Bytes piece(1 << 18, 'n');
        AtomicFile dying(file);
        if (!dying.open())
            throw std::runtime_error(dying.error());
        dying.flushWhileWriting(std::uint64_t {1} << 18);
        for (std::uint64_t at = 0; at < 4 * piece.size(); at += piece.size())
            dying.writeAt(at, piece);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        dying.commit();
        throw std::runtime_error("no flush ran before the commit");
    });
    if (killed.error == "no system call filter")
        GTEST_SKIP() << "this system has no system call filters for a child process";
    EXPECT_EQ(killed.error, "");
    EXPECT_NE(killed.crash, "");
    EXPECT_EQ(names().size(), 2u) << "the killed save left no temporary file";
    EXPECT_EQ(read(file), "old");
    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("new")));
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
}

// A disk that fills part-way (here a file-size limit, in a child process): the
// write fails with the system's reason and the old file stays byte for byte,
// whether the file is written in one go or in parts at their places from
// several threads (each part past the limit failing, one of them first).
TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole)
{
    const fs::path file = m_folder / "score.tes";
    const std::string old(10000, 'o');
    const Bytes bytes(100000, 'n');
    struct Case {
        const char* name;
        std::function<bool(AtomicFile&)> write;
    };
    const Case cases[] {
        {"in one go", [&](AtomicFile& writing) { return writing.write(bytes); }},
        {"in parts from several threads",
            [&](AtomicFile& writing) {
                std::vector<std::thread> threads;
                for (std::size_t part = 0; part < 4; ++part)
                    threads.emplace_back([&, part] {
                        const std::size_t from = bytes.size() * part / 4;
                        (void)writing.writeAt(from, std::span(bytes).subspan(from, bytes.size() / 4));
                    });
                for (std::thread& thread : threads)
                    thread.join();
                // Every write after the first failure fails too, this one within the limit.
                if (writing.failed() && writing.writeAt(0, std::span(bytes).first(10)))
                    throw std::runtime_error("a write after the failure was taken");
                return !writing.failed();
            }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        put(file, old);
        const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            AtomicFile writing(file);
            if (!writing.open() || !test.write(writing) || !writing.commit())
                throw std::runtime_error(writing.error());
        });
        EXPECT_EQ(result.crash, "");
        EXPECT_EQ(result.error, "could not write " + file.string() + ": " + std::strerror(EFBIG));
        EXPECT_EQ(read(file), old);
        EXPECT_EQ(names(), std::vector<std::string> {"score.tes"});
    }
}


// A save killed before its commit leaves its temporary file; the next save of
// that file removes it. What is not one of our stale temporary files for that
// file stays: another file's, a name not of the pattern, a link, a file of
// another mode, and one a live write holds.
TEST_F(AtomicFileTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    const fs::path file = m_folder / "score.tes";
    put(file, "old");
    const testing::ResourceProbe::Result killed = testing::ResourceProbe::run([&] {
        AtomicFile dying(file);
        if (!dying.open() || !dying.write(bytesOf("half a score")))
            throw std::runtime_error(dying.error());
        std::raise(SIGKILL);
    });
    EXPECT_NE(killed.crash, "");
    ASSERT_EQ(names().size(), 2u) << "the killed save left its temporary file";
    const std::string left = names()[1];

    const auto temporary = [&](const std::string& name, mode_t mode) {
        put(m_folder / name, "left");
        ::chmod((m_folder / name).c_str(), mode);
    };
    temporary("score.tes.Ab12Cd.part", 0600);
    temporary("other.tes.Ab12Cd.part", 0600);
    temporary("score.tes.Ab12C.part", 0600);
    temporary("score.tes.Ab-2Cd.part", 0600);
    temporary("score.tes.Ab12Cd.part.old", 0600);
    temporary("score.tes.Zz99Zz.part", 0644);
    temporary("elsewhere", 0600);
    fs::create_symlink(m_folder / "elsewhere", m_folder / "score.tes.Link00.part");
    AtomicFile live(file);
    ASSERT_TRUE(live.open());
    const std::string held = live.temporaryPath().filename().string();

    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("new")));
    EXPECT_EQ(read(file), "new");
    std::vector<std::string> kept {"elsewhere", "other.tes.Ab12Cd.part", "score.tes", "score.tes.Ab-2Cd.part",
        "score.tes.Ab12C.part", "score.tes.Ab12Cd.part.old", "score.tes.Link00.part", "score.tes.Zz99Zz.part", held};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept) << left << " and score.tes.Ab12Cd.part go";
    EXPECT_EQ(read(m_folder / "elsewhere"), "left") << "a link is not followed";

    // The live write still commits: its temporary file was left to it.
    EXPECT_TRUE(live.write(bytesOf("live")));
    EXPECT_TRUE(live.commit());
    EXPECT_EQ(read(file), "live");
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(file), 0u);
}

// A save killed at any step before its rename, whether it writes in one piece
// or through the writing thread, leaves a temporary file that the next save of
// the file removes; the file keeps its old bytes until then, and its mode after.
TEST_F(AtomicFileTest, TheNextSaveRemovesWhatASaveKilledAtAnyStepLeft)
{
    struct Step {
        const char* what;
        std::initializer_list<long> calls;
        bool throughTheThread;
        bool fromTheCommit = false; // calls made before the commit run
    };
    const Step steps[] = {
        { "while the bytes are written", { SYS_write }, false },
        { "while the writing thread writes a piece", { SYS_write }, true },
        { "while the disk catches up", { SYS_fsync, SYS_fdatasync }, false },
        { "while the writing thread starts a piece on its way", { SYS_sync_file_range }, true },
        { "while the writing thread's file reaches the disk", { SYS_fsync, SYS_fdatasync }, true },
        { "as the mode is set", { SYS_fchmod }, false },
        { "as the file is closed before its rename", { SYS_close }, false, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const fs::path folder = m_folder / (std::string(step.what) + (step.throughTheThread ? " (thread)" : ""));
        fs::create_directories(folder);
        const fs::path file = folder / "score.tes";
        put(file, "old");
        ::chmod(file.c_str(), 0640);
        const testing::ResourceProbe::Result killed = testing::ResourceProbe::run([&] {
            const auto arm = [&] {
                if (!testing::SystemCallTrap::killAt(step.calls))
                    throw std::runtime_error("no system call filter");
            };
            if (!step.fromTheCommit)
                arm();
            const Bytes piece(1 << 20, 'n');
            AtomicFile dying(file);
            if (!dying.open())
                throw std::runtime_error(dying.error());
            if (step.throughTheThread) {
                AtomicFileStream stream(dying);
                for (int i = 0; i < 8; ++i)
                    stream.write(piece);
                stream.finish();
            } else {
                dying.write(piece);
            }
            if (step.fromTheCommit)
                arm();
            dying.commit();
            throw std::runtime_error("the save was not killed");
        });
        if (killed.error == "no system call filter")
            GTEST_SKIP() << "this system has no system call filters for a child process";
        EXPECT_EQ(killed.error, "");
        EXPECT_NE(killed.crash, "");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left.size(), 2u) << "the killed save left its temporary file";
        EXPECT_EQ(read(file), "old");

        ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("new")));
        EXPECT_EQ(read(file), "new");
        EXPECT_EQ(modeOf(file), 0640u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// A program started while a save is under way outlives the save, which is
// killed: the program holds nothing of the save, so the next save still
// removes what the killed one left.
TEST_F(AtomicFileTest, AProgramStartedDuringASaveDoesNotKeepItsLeftoverFromTheNextSave)
{
    const fs::path file = m_folder / "score.tes";
    put(file, "old");
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // A plain child, not a probe: the program would hold the probe's own pipe.
    const pid_t saving = ::fork();
    ASSERT_GE(saving, 0);
    if (saving == 0) {
        ::close(channel[0]);
        AtomicFile dying(file);
        if (!dying.open() || !dying.write(bytesOf("half a score")))
            ::_exit(1);
        // The program's end of this pipe closes only when it has started: until
        // then it is this process's copy, holding the save's lock as this does.
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0)
            ::_exit(1);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(channel[1]);
            ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(started[1]);
        char ignored = 0;
        while (::read(started[0], &ignored, 1) > 0) {
        }
        if (::write(channel[1], &program, sizeof program) != sizeof program)
            ::_exit(1);
        std::raise(SIGKILL);
    }
    ::close(channel[1]);
    pid_t program = -1;
    const bool started = ::read(channel[0], &program, sizeof program) == sizeof program && program > 0;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(saving, &status, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(names().size(), 2u) << "the killed save left its temporary file";

    ASSERT_TRUE(AtomicFile::writeFile(file, bytesOf("new")));
    EXPECT_EQ(names(), std::vector<std::string> { "score.tes" });
    ::kill(program, SIGKILL);
}

// A file system mounted read-only gives its own reason, for a file that is
// there and for a new one; a file made read-only is still reported as such.
// Mounted in a child of its own where the system lets a process do that, else
// the system's answer is stood in for.
TEST_F(AtomicFileTest, AReadOnlyFileSystemIsReportedAsSuch)
{
    const fs::path mounted = m_folder / "mounted";
    fs::create_directories(mounted);
    put(mounted / "score.tes", "old");
    put(mounted / "locked.tes", "locked");
    ::chmod((mounted / "locked.tes").c_str(), 0444);

    struct Row {
        const char* name;
        fs::path target;
        std::string reason;
        bool needsTheMount;
    };
    const Row rows[] = {
        { "a file there", mounted / "score.tes", std::strerror(EROFS), false },
        { "a new file", mounted / "new.tes", std::strerror(EROFS), true },
        { "a read-only file", mounted / "locked.tes", std::string(std::strerror(EACCES)) + " (the file is read-only)",
            false },
    };
    for (const bool realMount : { true, false }) {
        for (const Row& row : rows) {
            if (!realMount && row.needsTheMount)
                continue;
            SCOPED_TRACE(
                std::string(row.name) + (realMount ? " on a read-only mount" : " with the system's answer stood in"));
            const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
                if (realMount) {
                    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                        || ::mount(mounted.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0
                        || ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                        throw std::runtime_error("no mount");
                } else if (!testing::SystemCallTrap::failWith(
#ifdef SYS_access
                               { SYS_access, SYS_faccessat, SYS_faccessat2 },
#else
                               { SYS_faccessat, SYS_faccessat2 },
#endif
                               EROFS)) {
                    throw std::runtime_error("no system call filter");
                }
                std::string error;
                if (AtomicFile::writeFile(row.target, bytesOf("new"), &error))
                    throw std::runtime_error("written");
                throw std::runtime_error(error);
            });
            if (result.error == "no mount" || result.error == "no system call filter") {
                std::cout << "[ SKIPPED  ] " << row.name << ": " << result.error << "\n";
                continue;
            }
            EXPECT_EQ(result.crash, "");
            EXPECT_EQ(result.error, "could not write " + row.target.string() + ": " + row.reason);
        }
    }
    EXPECT_EQ(read(mounted / "score.tes"), "old");
    EXPECT_FALSE(fs::exists(mounted / "new.tes"));
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mounted))
        ++names;
    EXPECT_EQ(names, 2u);
}

}  // namespace
}  // namespace tessarel
