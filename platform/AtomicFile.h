#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>

namespace tessarel {

// Writes a file so that whatever goes wrong, the file under the name is either
// the old one, whole, or the new one, whole: every output of the program (score
// files, autosaves, PDF and picture exports) goes through it.
//
// The bytes go to a temporary file of a unique name (one per write, so two writes
// to one name never share it) in the same folder as the file replaced; every write
// is checked; on commit the temporary file is flushed to the disk, given the mode
// of the file it replaces (or the mode a new file gets under the umask), renamed
// over it, and the folder flushed. A target that is a symbolic link keeps pointing
// where it pointed: the file it names is replaced. A target without write
// permission is not replaced ("Permission denied"), even by a user allowed to
// rename over it, as writing into it in place would be refused.
//
// Failures give the system's reason ("No space left on device", "Permission
// denied", "Read-only file system") in error(), as "could not write TARGET:
// REASON"; a target this user may not write adds "(the file is read-only)". A
// write killed before its commit leaves its temporary file in the mode it was
// made with until the data is on the disk, so the next save knows it for a
// leftover and removes it (see removeStaleTemporaries). A write that is not
// committed (failed, discarded, or the object destroyed) removes its temporary
// file and leaves the target untouched. POSIX only; not thread-safe.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; false with error() when the target may not or
    // cannot be replaced (a folder missing or not writable, a read-only target).
    bool open();
    bool isOpen() const { return m_descriptor >= 0; }

    // Writes all of the bytes; false with error() at the first failure, after
    // which every write and the commit fail.
    bool write(std::span<const std::uint8_t> bytes);
    bool write(const void* data, std::size_t size);
    // Writes all of the bytes at offset, leaving where write() goes next as it
    // was, and has the system start putting them on the disk at once. For a file
    // made in parts side by side: several threads may call it at once, for bytes
    // that do not overlap, while nothing else of this object runs. False with
    // error() at the first failure of any of them, after which every write and
    // the commit fail.
    bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Has a thread of its own flush to the disk what write and writeAt wrote whenever
    // about everyBytes more were written, until the commit or discard: a virtual
    // disk whose host keeps written bytes in its own cache until told to flush
    // takes about a millisecond a megabyte to flush, so a large file's flush
    // then runs while the rest is written, and the commit's waits only for the
    // last bytes. Advice, as startWriteback(): through a descriptor of its own,
    // so that a failure is still the commit's to report. Call once, after open().
    void flushWhileWriting(std::uint64_t everyBytes);
    // Moves where the next write goes (for writers that go back to fill in a
    // header); false with error() on failure, as a failed write.
    bool seek(std::uint64_t offset);
    // Has the system start putting what was written so far on the disk, without
    // waiting for it, so that the commit's flush of a large file waits only for
    // what came after. Advice: nothing changes where the system cannot.
    void startWriteback();
    // The bytes in the temporary file so far.
    std::uint64_t size() const;

    // Puts the complete file in place; false with error() when a write failed or
    // a step of putting it in place does, the old file then staying as it was.
    bool commit();
    // Gives the write up: the temporary file goes, the target stays as it was.
    void discard();

    // The name given, the file it names (symbolic links followed) and the
    // temporary file beside that (empty until open).
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& destination() const { return m_destination; }
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    bool failed() const { return m_errorNumber.load(std::memory_order_acquire) != 0; }
    // The errno of the first failure, 0 when none.
    int errorNumber() const { return m_errorNumber.load(std::memory_order_acquire); }
    const std::string& error() const { return m_error; }

    // Letters and digits between the target's name and ".part" in a temporary
    // file's name ("score.qv.a1B2c3.part").
    static constexpr std::size_t temporaryCodeLength = 6;
    // Removes the temporary files a write to this file left when it was killed
    // before its commit: our own plain files of mode 0600 named for it that no
    // writer holds (a writer keeps its temporary file locked). Links, files of
    // other names, modes or owners and files in use stay. Each open() does this
    // first. Answers how many went.
    static std::size_t removeStaleTemporaries(const std::filesystem::path& destination);

    // The whole file in one write; false with the message in *errorMessage.
    static bool writeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
        std::string* errorMessage = nullptr);

private:
    bool fail(int errorNumber, const char* detail = nullptr);
    // Writes all of the bytes where the descriptor stands, or at *at (moved on
    // past them) when given.
    bool writeAll(const std::uint8_t* bytes, std::size_t size, std::uint64_t* at);
    void closeDescriptor();
    // Ends flushWhileWriting's thread once its flush under way is done.
    void stopFlushing();
    // Tells flushWhileWriting's thread, if any, of bytes written.
    void countWritten(std::size_t bytes);

    std::filesystem::path m_target;
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    mode_t m_mode = 0;
    bool m_keepOwner = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    bool m_committed = false;
    // Set once, by the first failure (writeAt's threads may meet one each).
    std::atomic<int> m_errorNumber {0};
    struct Flusher;
    std::unique_ptr<Flusher> m_flusher;
    std::string m_error;
};

}  // namespace tessarel
