#include "document/files/Autosave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"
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
    if (::lstat(path.c_str(), &status) != 0)
        return autosaveFail(error, "cannot look at " + path.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return autosaveFail(error, path.string() + " is not a folder");
    if (status.st_uid != ::geteuid())
        return autosaveFail(error, path.string() + " belongs to another user");
    if ((status.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0)
        return autosaveFail(error, "cannot make " + path.string() + " private: " + std::strerror(errno));
    return true;
}

}  // namespace

float Autosave::intervalSeconds(int32_t minutes)
{
    const float seconds = static_cast<float>(minutes) * 60.0f;
    return seconds >= 60.0f && seconds <= 1800.0f ? seconds : 300.0f;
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
    std::filesystem::create_directories(state, ignored);
    const std::filesystem::path program = state / "tessarelpro";
    const std::filesystem::path copies = program / "autosave";
    if (!autosaveMakePrivate(program, 0700, error) || !autosaveMakePrivate(copies, 0700, error))
        return {};
    return copies;
}

std::string Autosave::copyName(const ScoreView& score)
{
    const std::string& name = score.scoreName();
    std::string stem = std::filesystem::path(name).stem().string();
    if (stem.empty())
        stem = "Untitled";
    // FNV-1a of the whole name: the same score always finds its own copy.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char code[17];
    std::snprintf(code, sizeof code, "%016llx", static_cast<unsigned long long>(hash));
    return stem + "-" + code + ".qv";
}

std::filesystem::path Autosave::copyPath(const ScoreView& score, std::string* error)
{
    const std::filesystem::path copies = folder(error);
    if (copies.empty())
        return {};
    return copies / copyName(score);
}

bool Autosave::performAutoSaveWith(ScoreView& score, std::string* error)
{
    const std::filesystem::path path = copyPath(score, error);
    if (path.empty())
        return false;
    std::string reason;
    if (!AtomicFile::writeFile(path, ScoreFile::encode(score, ScoreFile::Kind::Typed), &reason))
        return autosaveFail(error, reason);
    return true;
}

bool Autosave::autosave(ScoreView& score, bool anyScorePlaying, bool enabled, std::string* error)
{
    if (score.activity() != 0 || anyScorePlaying || !score.autoSaveDirty() || !enabled)
        return false;
    if (!performAutoSaveWith(score, error))
        return false;
    score.clearAutoSaveDirty();
    return true;
}

}  // namespace tessarel
