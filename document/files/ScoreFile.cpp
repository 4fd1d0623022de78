#include "document/files/ScoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "document/ProgramServices.h"
#include "document/files/DocumentClasses.h"
#include "document/score/ScoreView.h"
#include "document/playback/TrackDrawer.h"
#include "document/files/ScoreViewArchive.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/Measure.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileStream.h"
#include "platform/DecodeBudget.h"
#include "platform/LargeBuffer.h"
#include "platform/LargePageHeap.h"
#include "platform/MappedFile.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel {

namespace {

// Sets the controller's activity for one archive operation and puts it back.
class ScoreFileActivity {
public:
    ScoreFileActivity(ProgramServices* controller, int activity) : m_controller(controller)
    {
        if (m_controller != nullptr) {
            m_previous = m_controller->activity();
            m_controller->setActivity(activity);
        }
    }
    ~ScoreFileActivity()
    {
        if (m_controller != nullptr)
            m_controller->setActivity(m_previous);
    }
    ScoreFileActivity(const ScoreFileActivity&) = delete;
    ScoreFileActivity& operator=(const ScoreFileActivity&) = delete;

private:
    ProgramServices* m_controller;
    int m_previous = 0;
};

std::unique_ptr<ScoreView> scoreFileTakeRoot(const ArchivablePtr& root)
{
    auto archive = std::dynamic_pointer_cast<ScoreViewArchive>(root);
    if (!archive)
        throw ArchiveError(root ? "the file holds an object of class " + std::string(root->archiveClassName()) +
                                      ", not a score"
                                : std::string("the file holds no score"));
    return archive->takeScore();
}

// What a written score takes for each measure of a voice and each object in
// one, in bytes and in archived objects (with the spines, beats and signatures
// the measures bring), a little over what large scores measure: the writer's
// first guess.
constexpr std::size_t scoreFileBytesPerHeldObject = 192;
constexpr std::size_t scoreFileArchivedPerHeldObject = 3;
// What a score's objects take in memory for each byte of its score file, a little
// under what large scores measure (about 6.5; an exchange file's about 1.65).
constexpr std::size_t scoreFileObjectBytesPerTypedByte = 6;
// The same for what the decoding thread builds itself while the voices are
// decoded on other threads (its tables, the measure infos, pages and links).
constexpr std::size_t scoreFileOwnObjectBytesPerTypedByte = 1;
// An exchange file decoded ahead: the bytes of its file for each byte the
// decoding thread builds itself (the reader's tables, the score's root and the
// lists' last items).
constexpr std::size_t scoreFileKeyedBytesPerOwnByte = 4;
// What writing a score holds at most for each measure of a voice and each object
// in one (the bytes or lists, their values and the objects made only to be
// written), a little under what large scores measure (about 360 for a score
// file, 810 for an exchange file); a score file written to the disk in pieces
// holds a few pieces rather than its bytes (about 230).
constexpr std::size_t scoreFileTypedBytesPerHeldObject = 336;
constexpr std::size_t scoreFileTypedPiecesPerHeldObject = 216;
constexpr std::size_t scoreFileKeyedBytesPerHeldObject = 768;
// A score file goes to its file in pieces of this size as it is written: the
// last piece is what the commit's flush waits for, and every piece is memory
// the process clears once (the writer's buffer and the stream's one or two in
// use; at 2 MB they were a first save's largest fresh memory after the writer's
// tables).
constexpr std::size_t scoreFileTypedPieceBytes = std::size_t {512} << 10;

// An exchange file's bytes are flushed to the disk beside its writing each time
// about this many more were written (see AtomicFile::flushWhileWriting): the
// 80 x 200 grid's 64 MB took the commit's flush 50-85 ms after the writing,
// 4-16 MB a flush gave the same whole save.
constexpr std::uint64_t scoreFileKeyedFlushBytes = std::uint64_t {8} << 20;
// The score file's, a quarter of the exchange file's size, as often for its size.
constexpr std::uint64_t scoreFileTypedFlushBytes = std::uint64_t {4} << 20;

// Each thread writing an exchange file's bytes hands them to the file in pieces
// of this size, each made again in the memory of the last: a piece is fresh
// memory the thread clears once (eight threads' pieces of 4 MB were half the
// file), and the writing's start waits for its thread's first.
constexpr std::size_t scoreFileKeyedPieceBytes = std::size_t {1} << 20;

// From this many measures of voices and objects in them (the 80 x 200 grid
// holds 128,000), an exchange file's lists are encoded in slices side by side;
// a smaller score's encoding costs little beside the threads' starts.
std::atomic<std::size_t> scoreFileSlicedEncodingFrom {65536};
// Most of a large score's objects are reached from two lists, its measures'
// infos and its voices (each a list of measures); each is split this many ways.
constexpr unsigned scoreFileEncodingSlices = 8;
// A list is split from as many entries as the fewer of the score's measures and
// voices, and never from fewer than this: the two lists that matter have one
// entry for each measure or voice. The score's many shorter lists (of staves,
// systems, pages) are not: each split waits for its threads to start and end,
// which on a busy machine took some milliseconds.
constexpr std::size_t scoreFileSlicedListEntries = 8;

// Raised when a score file written in pieces must be written again from its
// start, which a file half sent to the disk cannot follow.
struct ScoreFileWrittenAgain {};

}  // namespace

void ScoreFile::setSlicedEncodingFrom(std::size_t held)
{
    scoreFileSlicedEncodingFrom.store(held, std::memory_order_relaxed);
}

ScoreFile::Kind ScoreFile::kindForPath(const std::filesystem::path& path)
{
    return path.extension() == ".qvp" ? Kind::Keyed : Kind::Typed;
}

namespace {

// Readies the score for writing and answers how many measures of voices and
// objects in them it holds, by which the writers are sized: a large score's
// bytes are written once, not copied as they grow, and its objects numbered in
// one table. Memory a process touches for the first time costs more to map and
// clear than a score costs to write in it: the writers have a thread ready what
// they will take by that count while they write.
std::size_t scoreFilePrepare(ScoreView& score)
{
    score.addMissingPageViews();
    // The track drawer's settings are what the file keeps.
    score.trackDrawer().localLoadMidiSettings();
    std::size_t held = 0;
    for (const auto& voice : score.voices()) {
        held += voice.size();
        for (const auto& measure : voice)
            held += measure ? measure->noteList().size() : 0;
    }
    return held;
}

// The score's exchange file, its archiver handed to finish for the bytes.
// Has the writer encode the score's long lists in slices side by side when
// the score is large enough for it to pay: the fewer of its voices' and
// measures' counts decides which lists are long.
template <typename Writer>
void scoreFileSliceLongLists(const ScoreView& score, std::size_t held, Writer& writer)
{
    if (held < scoreFileSlicedEncodingFrom.load(std::memory_order_relaxed))
        return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const ArchiveContext context = ArchiveContext::current();
    std::size_t measures = 0;
    for (const auto& voice : score.voices())
        measures = std::max(measures, voice.size());
    const std::size_t entries = std::max(scoreFileSlicedListEntries, std::min(score.voices().size(), measures));
    writer.encodeListsInSlices(entries, std::min(scoreFileEncodingSlices, cores),
                               [context](const std::function<void()>& work) {
                                   ArchiveContextScope sliceScope(context);
                                   work();
                               });
}

template <typename Finish>
auto scoreFileWriteKeyed(ScoreView& score, Finish&& finish)
{
    const std::size_t held = scoreFilePrepare(score);
    LargePageHeap::populateAhead(scoreFileKeyedBytesPerHeldObject * held);
    ScoreFileActivity activity(score.controller(), WritingKeyedArchive);
    auto root = std::make_shared<ScoreViewArchive>(score);
    ArchiveContextScope scope(ArchiveContext {WritingKeyedArchive, currentFileVersion, false});
    KeyedArchiver archiver(documentRegistry());
    scoreFileSliceLongLists(score, held, archiver);
    archiver.reserve(scoreFileArchivedPerHeldObject * held);
    archiver.encodeRootObject(root);
    return finish(archiver);
}

// The score's score file; take, when given, has it in pieces as it is written
// (see TypedStreamWriter::handOutPieces) and the bytes answered are none. With
// finished, the writer that wrote it is handed there once done instead of let go.
std::vector<uint8_t> scoreFileWriteTyped(ScoreView& score, const TypedStreamWriter::BufferTaker& take,
    std::unique_ptr<TypedStreamWriter>* finished = nullptr)
{
    const std::size_t held = scoreFilePrepare(score);
    LargePageHeap::populateAhead((take ? scoreFileTypedPiecesPerHeldObject : scoreFileTypedBytesPerHeldObject) * held);
    ScoreFileActivity activity(score.controller(), SavingScore);
    auto root = std::make_shared<ScoreViewArchive>(score);
    ArchiveContextScope scope(ArchiveContext {SavingScore, currentFileVersion, false});
    auto writer = std::make_unique<TypedStreamWriter>(documentRegistry());
    if (take)
        writer->handOutBuffers(scoreFileTypedPieceBytes, take, [] { throw ScoreFileWrittenAgain {}; });
    scoreFileSliceLongLists(score, held, *writer);
    writer->reserve(scoreFileBytesPerHeldObject * held, scoreFileArchivedPerHeldObject * held);
    writer->encodeRootObject(root);
    std::vector<uint8_t> bytes = writer->takeData();
    if (finished != nullptr)
        *finished = std::move(writer);
    return bytes;
}

}  // namespace

std::vector<uint8_t> ScoreFile::encode(ScoreView& score, Kind kind)
{
    if (kind == Kind::Keyed)
        return scoreFileWriteKeyed(score, [](KeyedArchiver& archiver) { return archiver.finishEncoding(); });
    return scoreFileWriteTyped(score, {});
}

namespace {

// The score in the bytes; with readyMemory, the objects about to be built have
// their memory made ready beside the decoding.
std::unique_ptr<ScoreView> scoreFileDecode(std::span<const uint8_t> bytes, std::string* error,
                                           ProgramServices* controller, bool readyMemory)
{
    const bool keyed = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
    ScoreFileActivity activity(controller, ReadingScore);
    std::unique_ptr<ScoreView> score;
    try {
        ArchiveContextScope scope(ArchiveContext {ReadingScore, currentFileVersion, keyed});
        if (keyed) {
            // The property list's check, a pass over every byte, runs beside the decoding.
            KeyedUnarchiver reader(bytes, documentRegistry(), DecodeBudget::forDocument(bytes.size()),
                                   KeyedUnarchiver::Checking::Beside);
            // A large file's lists are decoded by threads that build their items
            // in heaps of their own, each made ready as it starts: this thread
            // builds its tables and the rest, some 18 MB of the 80 x 200 score's
            // 64 MB (a quarter of the bytes), not the 100 MB of the whole. Made
            // ready whole, the pages cleared for nothing held the process's map
            // while the workers' stacks and heaps waited to be mapped.
            if (readyMemory)
                LargePageHeap::populateAhead(reader.mayDecodeAhead() ? bytes.size() / scoreFileKeyedBytesPerOwnByte
                                                                     : bytes.size() / 5 * 8);
            try {
                // The score is linked while the reader lets go of the values
                // that only carried its objects' fields (as a score file's is).
                reader.decodeRootObject([&score](const ArchivablePtr& root) { score = scoreFileTakeRoot(root); });
            } catch (...) {
                reader.releaseDecodedObjects();
                throw;
            }
        } else {
            // A large score holds many small objects: the budget of a document.
            TypedStreamReader::unarchiveObjectWithData(bytes, documentRegistry(), DecodeBudget::forDocument(bytes.size()),
                                                       [&score](const ArchivablePtr& root) { score = scoreFileTakeRoot(root); });
        }
    } catch (const ArchiveError& failure) {
        if (error != nullptr)
            *error = std::string(ScoreFile::couldNotOpen) + " " + (keyed ? "The exchange file" : "The score file") +
                     " cannot be read: " + failure.what();
        return nullptr;
    }
    if (!score) {
        if (error != nullptr)
            *error = std::string(ScoreFile::couldNotOpen) + " The file holds no score.";
        return nullptr;
    }
    score->setController(controller);
    return score;
}

}  // namespace

std::unique_ptr<ScoreView> ScoreFile::decode(std::span<const uint8_t> bytes, std::string* error, ProgramServices* controller)
{
    return scoreFileDecode(bytes, error, controller, false);
}

bool ScoreFile::save(ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    const auto refuse = [&](const std::string& reason) {
        if (error != nullptr)
            *error = "The score could not be saved: " + reason;
        return false;
    };
    AtomicFile file(path);
    // The score file's writer, once done, let go beside the commit.
    std::unique_ptr<TypedStreamWriter> finishedWriter;
    try {
        if (kindForPath(path) == Kind::Keyed) {
            // The exchange file's bytes go to their places in the file, and on to
            // the disk, as each of the threads that write them has some: the
            // commit's flush then waits for the disk's last few, not for the whole
            // file written after its bytes were made. A file that could never be
            // opened again is not written past that size, and is refused once its
            // size is known.
            std::uint64_t size = 0;
            scoreFileWriteKeyed(score, [&](KeyedArchiver& archiver) {
                if (!file.open())
                    return;
                file.flushWhileWriting(scoreFileKeyedFlushBytes);
                size = archiver.finishEncoding(
                    [&file](std::uint64_t at, std::span<const std::uint8_t> bytes) {
                        if (at + bytes.size() <= DecodeBudget::largestDocumentBytes)
                            file.writeAt(at, bytes);
                    },
                    scoreFileKeyedPieceBytes);
            });
            if (const std::string refusal = reopenRefusal(size); !refusal.empty())
                return refuse(refusal);
        } else if (file.open()) {
            // The score file too goes to the disk piece by piece as it is written,
            // under the same limit. Should it have to be written again from its
            // start (never for what scores hold), it is written whole instead.
            std::uint64_t size = 0;
            bool whole = false;
            try {
                file.flushWhileWriting(scoreFileTypedFlushBytes);
                AtomicFileStream stream(file);
                scoreFileWriteTyped(
                    score,
                    [&](std::vector<std::uint8_t>& piece) {
                        // The writer's buffer goes to the file as it is, and
                        // the next piece is made in one that went round.
                        size += piece.size();
                        if (size <= DecodeBudget::largestDocumentBytes)
                            stream.writeTaking(piece);
                    },
                    &finishedWriter);
                stream.finish();
            } catch (const ScoreFileWrittenAgain&) {
                whole = true;
            }
            if (whole) {
                file.discard();
                const std::vector<uint8_t> bytes = encode(score, Kind::Typed);
                size = bytes.size();
                if (size <= DecodeBudget::largestDocumentBytes && file.open())
                    file.write(bytes);
            }
            if (const std::string refusal = reopenRefusal(size); !refusal.empty())
                return refuse(refusal);
        }
    } catch (const ArchiveError& failure) {
        return refuse(failure.what());
    }
    bool committed = false;
    {
        // Letting go of a large score's writer (the 300,000 objects it held, each
        // met again long out of the cache, and its tables) takes about as long as
        // the commit's flush waits for the disk: it is done on a thread of its
        // own meanwhile. The thread touches the writer alone: the counts of owners
        // it lowers are atomic, and the objects made only to be written (strings,
        // lists seen through) are its own.
        struct Release {
            std::thread thread;
            ~Release()
            {
                if (thread.joinable())
                    thread.join();
            }
        } release;
        if (finishedWriter) {
            try {
                release.thread = std::thread([writer = std::move(finishedWriter)]() mutable { writer.reset(); });
            } catch (const std::system_error&) {
                // Without a thread the writer went with the lambda, here.
            }
        }
        committed = file.commit();
    }
    if (!committed)
        return refuse(file.error());
    // Only now is the file on the disk: until here the score stays unsaved.
    score.setDirty(false);
    return true;
}

std::string ScoreFile::reopenRefusal(std::uint64_t fileBytes)
{
    if (fileBytes <= DecodeBudget::largestDocumentBytes)
        return {};
    return "its file would take " + std::to_string(fileBytes) + " bytes, more than the " +
           std::to_string(DecodeBudget::largestDocumentBytes) + " bytes of the largest score file that can be opened";
}

bool ScoreFile::readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error)
{
    const auto fail = [&](const char* what, int number) {
        if (error != nullptr)
            *error = std::string(what) + " " + path.string() + ": " + std::strerror(number);
        bytes.clear();
        return false;
    };
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return fail("cannot open", errno);
    struct DescriptorCloser {
        int descriptor;
        ~DescriptorCloser() { ::close(descriptor); }
    } closer {descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return fail("cannot read", errno);
    // A regular file is read in one go into a buffer of its size; whatever else it
    // is (a pipe, or a file still growing) is read on in blocks until its end.
    std::size_t expected = S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    // A large file's buffer is mapped apart from the heap: large pages spare
    // the kernel a fault for every 4 KB of it.
    bytes.clear();
    bytes.reserve(expected + 1);
    adviseLargeBuffer(bytes.data(), bytes.capacity());
    if (const int number = MappedFile::readToEnd(descriptor, bytes, expected))
        return fail("cannot read", number);
    return true;
}

std::unique_ptr<ScoreView> ScoreFile::open(const std::filesystem::path& path, std::string* error, ProgramServices* controller)
{
    // Read where the system holds the file: the score is built from the bytes, which
    // are let go once it stands.
    MappedFile file;
    std::string reason;
    if (!file.open(path, &reason)) {
        if (error != nullptr)
            *error = std::string(couldNotOpen) + " " + reason;
        return nullptr;
    }
    // The objects about to be built (a little under what written scores take for
    // each byte of their file) have their memory made ready beside the reading.
    const std::span<const uint8_t> bytes = file.bytes();
    const bool keyed = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
    // An exchange file's are made ready once its reader knows who builds them.
    // A large score file's voices are built by threads in heaps of their own,
    // each made ready as it starts: this thread builds the rest.
    if (!keyed)
        LargePageHeap::populateAhead(TypedStreamReader::mayDecodeAheadFor(bytes.size())
                                         ? bytes.size() * scoreFileOwnObjectBytesPerTypedByte
                                         : bytes.size() * scoreFileObjectBytesPerTypedByte);
    auto score = scoreFileDecode(bytes, error, controller, true);
    if (score && score->scoreName().empty())
        score->setScoreName(path.string());
    if (score)
        score->setHasPath(true);
    return score;
}

}  // namespace tessarel
