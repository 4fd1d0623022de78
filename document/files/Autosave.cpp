/*
 * Writes recovery copies of scores and finds those that ended runs left behind. A tick enters
 * through autosave() and goes on to performAutoSaveWith(): the folder is checked, the document
 * gets its id and name, the session's lock is taken, and the copy is written before copies under
 * other names go. Per-process session state supplies the code, the document counter and the lock
 * descriptor. Listing works back from file names, parsed into title, session and id; a session
 * whose lock nobody holds counts as ended. The lock must therefore be held before a copy appears
 * under this session's code.
 */
#include "document/files/Autosave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "platform/AtomicFile.h"

namespace tessarel {

namespace {

bool autosaveFail(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// Makes one level of the folder private to the user, refusing what another
// user could have placed there.
bool autosaveMakePrivate(const std::filesystem::path& path, mode_t mode, std::string* error)
{
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return autosaveFail(error, "cannot make " + path.string() + ": " + std::strerror(errno));
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link fails the folder test even when it
    // points to a folder. Type and owner are checked before chmod, which would follow a link.
    if (::lstat(path.c_str(), &status) != 0)
        return autosaveFail(error, "cannot look at " + path.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return autosaveFail(error, path.string() + " is not a folder");
    if (status.st_uid != ::geteuid())
        return autosaveFail(error, path.string() + " belongs to another user");
    // Corrects a folder that existed with other permissions. The mask includes the set-id and
    // sticky bits, so these are cleared too.
    if ((status.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0)
        return autosaveFail(error, "cannot make " + path.string() + " private: " + std::strerror(errno));
    return true;
}

// autosaveParse relies on this fixed width to cut names from the right, and leftCopies recognises
// lock files by it.
constexpr std::size_t sessionCodeLength = 16;

// This run's session: its code, and the lock held on "<code>.lock" in the
// folder while the run lasts. A child process of a fork is a session of its
// own.
struct AutosaveSession {
    pid_t owner = -1;
    std::string code;
    uint64_t nextDocument = 1;
    std::filesystem::path lockedFolder;
    // Descriptor of the locked file, or -1 when none is held; it stays open for the run because
    // closing it gives the lock up.
    int lock = -1;
};

AutosaveSession& autosaveSession()
{
    static AutosaveSession session;
    // The process id differs on the first call and in a forked child, which inherits the static
    // state; either way a new code is drawn and numbering restarts at 1.
    if (session.owner != ::getpid()) {
        session.owner = ::getpid();
        std::random_device random;
        const uint64_t code = (static_cast<uint64_t>(random()) << 32) ^ random() ^
                              (static_cast<uint64_t>(::getpid()) << 16) ^ static_cast<uint64_t>(::time(nullptr));
        char text[sessionCodeLength + 1];
        // Zero padding keeps the code at 16 lowercase digits, the only form autosaveParse accepts:
        // the value 0x2a becomes 000000000000002a.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(code));
        session.code = text;
        session.nextDocument = 1;
        // A lock inherited over a fork is the parent's: it is not ours to close.
        session.lock = -1;
        session.lockedFolder.clear();
    }
    return session;
}

std::filesystem::path autosaveLockPath(const std::filesystem::path& folder, std::string_view code)
{
    return folder / (std::string(code) + ".lock");
}

// Holds this session's lock in the folder, so that no start of the program
// takes its copies for left ones.
bool autosaveHoldLock(const std::filesystem::path& folder, std::string* error)
{
    AutosaveSession& session = autosaveSession();
    const std::filesystem::path path = autosaveLockPath(folder, session.code);
    // Still the file named for it (the folder may have been emptied meanwhile).
    struct stat held {};
    struct stat named {};
    // The held descriptor and the name must lead to the same inode. Other runs open the lock file
    // by name, so if it was deleted or replaced they no longer see the old lock and a new one is
    // taken.
    if (session.lock >= 0 && session.lockedFolder == folder && ::fstat(session.lock, &held) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return true;
    // O_NOFOLLOW refuses a link at this name; O_CLOEXEC keeps an executed program from inheriting
    // the descriptor and holding the lock after this run ends.
    const int lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        return autosaveFail(error, "cannot make " + path.string() + ": " + std::strerror(errno));
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(lock);
        return autosaveFail(error, "cannot lock " + path.string() + ": " + std::strerror(reason));
    }
    // The earlier descriptor is given up only once the new lock is held; a failure above leaves
    // the session as it was.
    if (session.lock >= 0)
        ::close(session.lock);
    session.lock = lock;
    session.lockedFolder = folder;
    return true;
}

// The folder as it is, made or checked by nobody: for removing and listing.
std::filesystem::path autosaveExistingFolder()
{
    std::string ignored;
    std::error_code missing;
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        state = std::filesystem::path(home) / ".local" / "state";
    else
        return {};
    const std::filesystem::path copies = state / "tessarelpro" / "autosave";
    // Goes on only when the folder is already there as a real directory, so removing or listing
    // does not create it. Autosave::folder then still checks owner and mode.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(copies, missing)))
        return {};
    return Autosave::folder(&ignored);
}

struct AutosaveCopyName {
    std::string title;
    std::string session;
    std::string id;
};

// The parts of "<title>-<session>-<n>.qv"; nothing for another name.
// The end of a copy's temporary file's name: ".", the code and ".part".
constexpr std::size_t temporarySuffixLength = 1 + AtomicFile::temporaryCodeLength + 5;

std::optional<AutosaveCopyName> autosaveParse(const std::string& name)
{
    constexpr std::string_view extension = ".qv";
    if (name.size() <= extension.size() || !name.ends_with(extension))
        return std::nullopt;
    const std::string base = name.substr(0, name.size() - extension.size());
    // Works from the right, so dashes in the title do no harm. In "a-b-0123456789abcdef-3.qv" the
    // last dash is at 20 and the one before the code at 20 - 16 - 1 = 3, which gives the title
    // "a-b" and the id "0123456789abcdef-3".
    const std::size_t serialDash = base.rfind('-');
    if (serialDash == std::string::npos || serialDash + 1 == base.size() ||
        !std::all_of(base.begin() + static_cast<std::ptrdiff_t>(serialDash + 1), base.end(),
            [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The length test comes first so that the unsigned index cannot wrap below zero: at least 17
    // characters must precede the last dash.
    if (serialDash < sessionCodeLength + 1 || base[serialDash - sessionCodeLength - 1] != '-')
        return std::nullopt;
    const std::string session = base.substr(serialDash - sessionCodeLength, sessionCodeLength);
    if (!std::all_of(session.begin(), session.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return std::nullopt;
    return AutosaveCopyName {base.substr(0, serialDash - sessionCodeLength - 1), session,
        base.substr(serialDash - sessionCodeLength)};
}

// Whether a running program holds the session's lock.
bool autosaveSessionAlive(const std::filesystem::path& folder, const std::string& code)
{
    // This run's own copies are never left ones, even before it has taken its lock.
    if (code == autosaveSession().code)
        return true;
    const std::filesystem::path path = autosaveLockPath(folder, code);
    const int lock = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A lock file that cannot be opened, such as a missing one, counts as a session that ended.
    if (lock < 0)
        return false;
    // A running session holds LOCK_EX, so a shared request fails with EWOULDBLOCK. If the request
    // succeeds, the close below drops it again.
    const bool held = ::flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(lock);
    return held;
}

// The files of the folder that are copies of the document of an id, other than keep.
void autosaveRemoveCopiesOf(const std::filesystem::path& folder, const std::string& id, const std::string& keep = {})
{
    std::error_code error;
    // Matches the id and not the title, so copies under earlier names are found too. An empty keep
    // spares none, since a parsed name is never empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto parsed = autosaveParse(name);
        if (parsed && parsed->id == id && name != keep && !entry.is_symlink(error))
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

const std::string& Autosave::sessionCode()
{
    return autosaveSession().code;
}

float Autosave::intervalSeconds(int32_t minutes)
{
    // 5 gives 300 and 60 gives 3600, both kept; 0, -1 or 61 falls back to 300 seconds.
    const float seconds = static_cast<float>(minutes) * 60.0f;
    return seconds >= 60.0f && seconds <= 3600.0f ? seconds : 300.0f;
}

std::filesystem::path Autosave::folder(std::string* error)
{
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        autosaveFail(error, "neither XDG_STATE_HOME nor HOME names a folder for autosave copies");
        return {};
    }
    std::error_code ignored;
    // A failure is not reported here, because making the next level then fails and gives the
    // reason.
    std::filesystem::create_directories(state, ignored);
    const std::filesystem::path program = state / "tessarelpro";
    const std::filesystem::path copies = program / "autosave";
    if (!autosaveMakePrivate(program, 0700, error) || !autosaveMakePrivate(copies, 0700, error))
        return {};
    return copies;
}

std::string Autosave::copyName(ScoreView& score)
{
    // The id is given once and then kept, so a rename changes only the front of the name and older
    // copies can still be matched.
    if (score.autosaveID().empty()) {
        AutosaveSession& session = autosaveSession();
        score.setAutosaveID(session.code + "-" + std::to_string(session.nextDocument++));
    }
    // Directories and the last extension are dropped: "haydn.qv" with the id "0123456789abcdef-1"
    // becomes "haydn-0123456789abcdef-1.qv".
    std::string stem = std::filesystem::path(score.scoreName()).stem().string();
    if (stem.empty())
        stem = "Untitled";
    return stem + "-" + score.autosaveID() + ".qv";
}

std::filesystem::path Autosave::copyPath(ScoreView& score, std::string* error)
{
    const std::filesystem::path copies = folder(error);
    if (copies.empty())
        return {};
    return copies / copyName(score);
}

bool Autosave::performAutoSaveWith(ScoreView& score, std::string* error)
{
    const std::filesystem::path path = copyPath(score, error);
    // The lock comes before the write: a copy visible without it would look left behind to another
    // start of the program.
    if (path.empty() || !autosaveHoldLock(path.parent_path(), error))
        return false;
    std::string reason;
    // When this fails, copies under earlier names stay, because they are removed only afterwards.
    if (!AtomicFile::writeFile(path, ScoreFile::encode(score, ScoreFile::Kind::Typed), &reason))
        return autosaveFail(error, reason);
    // A score renamed since its last copy leaves no copy under its old name.
    autosaveRemoveCopiesOf(path.parent_path(), score.autosaveID(), path.filename().string());
    return true;
}

bool Autosave::waitsForIdle(const ScoreView& score, bool anyScorePlaying)
{
    // Uses the same busy test as autosave(), but does not consider whether copying is enabled.
    return score.autoSaveDirty() && (score.activity() != 0 || anyScorePlaying);
}

void Autosave::removeCopy(const ScoreView& score)
{
    if (score.autosaveID().empty())
        return;
    const std::filesystem::path copies = autosaveExistingFolder();
    if (!copies.empty())
        autosaveRemoveCopiesOf(copies, score.autosaveID());
}

std::vector<Autosave::LeftCopy> Autosave::leftCopies()
{
    std::vector<LeftCopy> left;
    const std::filesystem::path copies = autosaveExistingFolder();
    if (copies.empty())
        return left;
    std::vector<std::string> sessionsWithCopies;
    std::vector<std::filesystem::path> locks;
    std::vector<std::filesystem::path> written;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(copies, error)) {
        const std::string name = entry.path().filename().string();
        // 16 code characters and the five of ".lock" make 21. Lock files are only collected here,
        // since which of them are spare is known after the whole folder has been read.
        if (name.size() == sessionCodeLength + 5 && name.ends_with(".lock")) {
            locks.push_back(entry.path());
            continue;
        }
        if (name.size() > temporarySuffixLength && name.ends_with(".part")) {
            const std::string copy = name.substr(0, name.size() - temporarySuffixLength);
            if (autosaveParse(copy))
                written.push_back(copies / copy);
            continue;
        }
        const auto parsed = autosaveParse(name);
        if (!parsed || !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        // Recorded before the test for a running session, so the lock file of any session with a
        // copy is kept below.
        sessionsWithCopies.push_back(parsed->session);
        if (autosaveSessionAlive(copies, parsed->session))
            continue;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0)
            continue;
        LeftCopy copy;
        copy.path = entry.path();
        copy.title = parsed->title;
        copy.writtenAt = status.st_mtime;
        std::tm local {};
        ::localtime_r(&copy.writtenAt, &local);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
        copy.written = when;
        left.push_back(std::move(copy));
    }
    // The path decides between copies written in the same second, so the order does not depend on
    // how the folder is read.
    std::sort(left.begin(), left.end(), [](const LeftCopy& a, const LeftCopy& b) {
        return a.writtenAt != b.writtenAt ? a.writtenAt < b.writtenAt : a.path < b.path;
    });
    // A copy's name is never written again once its session is gone, so what a
    // copy killed while being written left goes here (a copy being written
    // keeps its temporary file locked and is passed over).
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    for (const std::filesystem::path& copy : written)
        AtomicFile::removeStaleTemporaries(copy);
    // A session that ended with nothing left leaves no lock file behind.
    for (const std::filesystem::path& lock : locks) {
        const std::string code = lock.filename().string().substr(0, sessionCodeLength);
        // A session takes its lock before its first copy is written, so having no copies is not
        // enough: nobody may hold the lock either.
        if (std::find(sessionsWithCopies.begin(), sessionsWithCopies.end(), code) == sessionsWithCopies.end() &&
            !autosaveSessionAlive(copies, code))
            std::filesystem::remove(lock, error);
    }
    return left;
}

bool Autosave::adoptCopy(ScoreView& score, const std::filesystem::path& copy, std::string* error)
{
    const std::filesystem::path path = copyPath(score, error);
    if (path.empty() || !autosaveHoldLock(path.parent_path(), error))
        return false;
    // The target name carries this session's code and its lock is already held, so the renamed
    // file does not count as left behind while this run lasts.
    if (::rename(copy.c_str(), path.c_str()) != 0)
        return autosaveFail(error, "cannot take over " + copy.string() + ": " + std::strerror(errno));
    return true;
}

std::string Autosave::titleOfCopy(const std::filesystem::path& copy)
{
    const auto parsed = autosaveParse(copy.filename().string());
    // A name such as "-0123456789abcdef-1.qv" parses with an empty title, so its whole stem is
    // used instead.
    if (parsed && !parsed->title.empty())
        return parsed->title;
    return copy.stem().string();
}

bool Autosave::discardCopy(const std::filesystem::path& copy)
{
    std::error_code error;
    return std::filesystem::remove(copy, error);
}

bool Autosave::autosave(ScoreView& score, bool anyScorePlaying, bool enabled, std::string* error)
{
    // False covers a skipped tick as well as a failed write; only the failure fills *error.
    if (score.activity() != 0 || anyScorePlaying || !score.autoSaveDirty() || !enabled)
        return false;
    if (!performAutoSaveWith(score, error))
        return false;
    // Cleared only after a successful write, so a failed copy is tried again at a later tick.
    score.clearAutoSaveDirty();
    return true;
}

}  // namespace tessarel
