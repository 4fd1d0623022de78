#include "platform/AtomicFile.h"

#include "platform/PrintableText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarel {

namespace {

// Symbolic links are followed this many times at most, as the system does.
constexpr int maximumLinks = 40;

// The mode a new file gets: 0666 less the umask. The umask is read from the
// process status where the system shows it, so that it need not be changed (and
// restored) to be read.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            std::istringstream value(line.substr(6));
            unsigned mask = 0;
            if (value >> std::oct >> mask)
                return static_cast<mode_t>(0666 & ~mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The file a path names once symbolic links are followed; the path of the link's
// destination even when that does not exist yet (a new file is made there). Sets
// errno and answers an empty path for a loop of links.
std::filesystem::path followLinks(std::filesystem::path path)
{
    for (int links = 0; links <= maximumLinks; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return path;
        const std::filesystem::path link(std::string(buffer.data(), static_cast<std::size_t>(length)));
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    errno = ELOOP;
    return {};
}

// Closes the descriptor of a file renamed over: its last close frees the
// file's blocks, which nothing after the rename waits for. A large file's (an
// 18 MB score's take 7-11 ms on ext4) on a thread of its own; a small file's
// here, where freeing them (0.1 ms for 64 KB, 0.4 for a megabyte) costs less
// than starting a thread, and a tool that ends at once would wait for that
// thread's end besides.
void closeReplaced(int descriptor)
{
    constexpr off_t smallFileBytes = off_t {1} << 20;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && info.st_size <= smallFileBytes) {
        ::close(descriptor);
        return;
    }
    try {
        std::thread([descriptor] { ::close(descriptor); }).detach();
    } catch (const std::system_error&) {
        ::close(descriptor);
    }
}

// What mkstemps puts in place of the X's.
bool isTemporaryLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether a name in the destination's folder is one of our temporary names for
// it: the destination's name, a dot, six letters or digits and ".part".
bool isTemporaryNameFor(std::string_view name, std::string_view destination)
{
    constexpr std::string_view suffix = ".part";
    const std::size_t length = destination.size() + 1 + AtomicFile::temporaryCodeLength + suffix.size();
    if (name.size() != length || name.substr(0, destination.size()) != destination || name[destination.size()] != '.' ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    const std::string_view code = name.substr(destination.size() + 1, AtomicFile::temporaryCodeLength);
    return std::all_of(code.begin(), code.end(), isTemporaryLetter);
}

}  // namespace

std::size_t AtomicFile::removeStaleTemporaries(const std::filesystem::path& destination)
{
    const std::filesystem::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    const std::string target = destination.filename().string();
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return 0;
    DIR* listing = ::fdopendir(folderDescriptor);
    if (listing == nullptr) {
        ::close(folderDescriptor);
        return 0;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryNameFor(entry->d_name, target))
            candidates.emplace_back(entry->d_name);
    }
    std::size_t removed = 0;
    for (const std::string& name : candidates) {
        // Never through a link, only our own plain files in the mode they are
        // made with, and only when no writer holds them: a writer keeps its
        // temporary file locked until it is renamed or removed.
        const int descriptor = ::openat(folderDescriptor, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info {};
        const bool ours = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                          (info.st_mode & 07777) == 0600;
        if (ours && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            // Still the file looked at, not one put in its place meanwhile.
            struct stat now {};
            if (::fstatat(folderDescriptor, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info.st_dev &&
                now.st_ino == info.st_ino && ::unlinkat(folderDescriptor, name.c_str(), 0) == 0)
                ++removed;
        }
        ::close(descriptor);
    }
    ::closedir(listing);
    return removed;
}

// The thread of flushWhileWriting and what it is told: how much was written,
// and when to stop.
struct AtomicFile::Flusher {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t written = 0;
    bool stopping = false;
    std::thread thread;
};

AtomicFile::AtomicFile(std::filesystem::path target)
    : m_target(std::move(target))
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::flushWhileWriting(std::uint64_t everyBytes)
{
    if (!isOpen() || failed() || m_flusher || everyBytes == 0)
        return;
    // The same file opened again, not a copy of the descriptor: a failure to put
    // the bytes on the disk is told to each open file once, so the commit's
    // flush still sees one that this thread's met first.
    const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
    const int descriptor = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat held {};
    struct stat opened {};
    if (::fstat(m_descriptor, &held) != 0 || ::fstat(descriptor, &opened) != 0 || held.st_dev != opened.st_dev ||
        held.st_ino != opened.st_ino) {
        ::close(descriptor);
        return;
    }
    auto flusher = std::make_unique<Flusher>();
    Flusher& state = *flusher;
    try {
        flusher->thread = std::thread([&state, descriptor, everyBytes] {
            std::uint64_t flushed = 0;
            std::unique_lock lock(state.mutex);
            for (;;) {
                state.wake.wait(lock, [&] { return state.stopping || state.written - flushed >= everyBytes; });
                if (state.stopping)
                    break;
                const std::uint64_t upTo = state.written;
                lock.unlock();
                ::fdatasync(descriptor);
                lock.lock();
                flushed = upTo;
            }
            ::close(descriptor);
        });
    } catch (const std::system_error&) {
        // Without a thread the commit flushes the whole file, as before.
        ::close(descriptor);
        return;
    }
    m_flusher = std::move(flusher);
}

void AtomicFile::stopFlushing()
{
    if (!m_flusher)
        return;
    {
        std::lock_guard lock(m_flusher->mutex);
        m_flusher->stopping = true;
    }
    m_flusher->wake.notify_one();
    m_flusher->thread.join();
    m_flusher.reset();
}

bool AtomicFile::fail(int errorNumber, const char* detail)
{
    // The first failure's reason is kept; a writeAt thread that fails after
    // it leaves that reason as it is.
    int none = 0;
    if (!m_errorNumber.compare_exchange_strong(none, errorNumber, std::memory_order_acq_rel))
        return false;
    m_error = "could not write " + printableLine(m_target.string()) + ": " + std::strerror(errorNumber);
    if (detail)
        m_error.append(" (").append(detail).append(")");
    return false;
}

bool AtomicFile::open()
{
    if (isOpen() || m_committed || failed())
        return isOpen();
    m_destination = followLinks(m_target);
    if (m_destination.empty())
        return fail(errno);

    struct stat existing {};
    if (::stat(m_destination.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(existing.st_mode))
            return fail(EINVAL, "not a regular file");
        // Renaming over a file needs only the folder's permission; a file its owner
        // made read-only is kept as writing into it would keep it.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return fail(EACCES, "the file is read-only");
        // Writable by its mode but not by this user, or not at all where it lies
        // (a read-only file system, an immutable file): the system says which.
        if (::access(m_destination.c_str(), W_OK) != 0)
            return errno == EACCES ? fail(EACCES, "the file is read-only") : fail(errno);
        m_mode = existing.st_mode & 07777;
        m_keepOwner = existing.st_uid != ::geteuid() || existing.st_gid != ::getegid();
        m_owner = existing.st_uid;
        m_group = existing.st_gid;
    } else if (errno != ENOENT) {
        return fail(errno);
    } else {
        m_mode = newFileMode();
    }

    // What a write killed before its commit left beside this file goes now.
    removeStaleTemporaries(m_destination);

    // Beside the destination, so that the rename stays on one file system.
    std::string pattern = (m_destination.parent_path() / m_destination.filename()).string() + ".XXXXXX.part";
    if (m_destination.parent_path().empty())
        pattern = m_destination.filename().string() + ".XXXXXX.part";
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // Not inherited by a program started meanwhile, which would hold the
        // lock past this process's end.
        const int descriptor = ::mkostemps(name.data(), 5, O_CLOEXEC);
        if (descriptor < 0)
            return fail(errno);
        // Locked while it is ours, so that another save's clean-up leaves it;
        // if one took it between its making and the lock, make another.
        struct stat held {};
        struct stat named {};
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 &&
            ::lstat(name.data(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_descriptor = descriptor;
            m_temporary = name.data();
            return true;
        }
        ::close(descriptor);
    }
    return fail(EEXIST, "no temporary file could be kept");
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    if (!writeAll(static_cast<const std::uint8_t*>(data), size, nullptr))
        return false;
    countWritten(size);
    return true;
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes)
{
    return write(bytes.data(), bytes.size());
}

void AtomicFile::countWritten(std::size_t bytes)
{
    if (!m_flusher || bytes == 0)
        return;
    {
        std::lock_guard lock(m_flusher->mutex);
        m_flusher->written += bytes;
    }
    m_flusher->wake.notify_one();
}

bool AtomicFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::uint64_t at = offset;
    if (!writeAll(bytes.data(), bytes.size(), &at))
        return false;
    // These bytes alone: the other threads start their own.
    if (!bytes.empty())
        ::sync_file_range(m_descriptor, static_cast<off_t>(offset), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    countWritten(bytes.size());
    return true;
}

bool AtomicFile::writeAll(const std::uint8_t* bytes, std::size_t size, std::uint64_t* at)
{
    if (!isOpen() && !failed())
        return fail(EBADF, "the file is not open");
    if (failed())
        return false;
    while (size > 0) {
        const ssize_t written = at != nullptr ? ::pwrite(m_descriptor, bytes, size, static_cast<off_t>(*at))
                                              : ::write(m_descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (written == 0)
            return fail(EIO);
        bytes += written;
        size -= static_cast<std::size_t>(written);
        if (at != nullptr)
            *at += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool AtomicFile::seek(std::uint64_t offset)
{
    if (!isOpen() && !failed())
        return fail(EBADF, "the file is not open");
    if (failed())
        return false;
    if (::lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET) < 0)
        return fail(errno);
    return true;
}

void AtomicFile::startWriteback()
{
    if (!isOpen() || failed())
        return;
    // The whole file: pages already on their way are passed over.
    ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

std::uint64_t AtomicFile::size() const
{
    struct stat info {};
    if (!isOpen() || ::fstat(m_descriptor, &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void AtomicFile::closeDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool AtomicFile::commit()
{
    if (m_committed)
        return true;
    if (!isOpen() && !failed())
        fail(EBADF, "the file is not open");
    // Its flush under way is done first: the commit's then waits for what
    // came after it alone.
    stopFlushing();
    if (failed()) {
        discard();
        return false;
    }
    // The data must be on the disk before the name points at it, or a crash after
    // the rename could leave an empty file where the old one was.
    if (::fsync(m_descriptor) != 0) {
        fail(errno);
        discard();
        return false;
    }
    // A copy of the descriptor keeps the lock until the rename, so that no
    // other save takes the closed file for a stale one.
    const int lockHolder = ::dup(m_descriptor);
    const int descriptor = m_descriptor;
    m_descriptor = lockHolder;
    if (lockHolder < 0 || ::close(descriptor) != 0) {
        fail(errno);
        if (lockHolder < 0)
            ::close(descriptor);
        discard();
        return false;
    }
    // The file keeps the mode it was made with, by which the next save knows it
    // for ours should this one be killed, until just before the rename.
    if (::fchmod(m_descriptor, m_mode) != 0) {
        fail(errno);
        discard();
        return false;
    }
    if (m_keepOwner) {
        // Only the superuser may give the file back to its owner; others make it theirs.
        [[maybe_unused]] const int ignored = ::fchown(m_descriptor, m_owner, m_group);
    }
    // The file replaced is held open across the rename: its blocks are then
    // given back when it is closed, beside the caller, not inside the rename (an
    // 18 MB score's take 7-11 ms on ext4). Where it cannot be opened, the
    // rename gives them back itself, as before. A path descriptor holds the file
    // without opening it: a device or pipe in its place is not woken.
    int replaced = ::open(m_destination.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    bool renamed = ::rename(m_temporary.c_str(), m_destination.c_str()) == 0;
    if (!renamed && replaced >= 0) {
        // A file system that will not rename over an open file is asked again
        // without it.
        ::close(replaced);
        replaced = -1;
        renamed = ::rename(m_temporary.c_str(), m_destination.c_str()) == 0;
    }
    if (!renamed) {
        fail(errno);
        discard();
        return false;
    }
    m_committed = true;
    // The mode and owner reach the disk with the file, the rename with the folder.
    ::fsync(m_descriptor);
    closeDescriptor();
    const std::filesystem::path folder = m_destination.parent_path().empty() ? "." : m_destination.parent_path();
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    // Only now: freeing the blocks is a change of its own to the file system's
    // journal, which the flushes above would otherwise wait for.
    if (replaced >= 0)
        closeReplaced(replaced);
    return true;
}

void AtomicFile::discard()
{
    stopFlushing();
    closeDescriptor();
    if (!m_committed && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool AtomicFile::writeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
    std::string* errorMessage)
{
    AtomicFile file(target);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && errorMessage)
        *errorMessage = file.error();
    return written;
}

}  // namespace tessarel
