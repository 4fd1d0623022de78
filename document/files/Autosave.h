#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarel {

class ScoreView;

// Copies open scores with unsaved changes at a fixed interval, each into a
// file of its own in a folder only its user can enter (the XDG state folder,
// mode 0700), written under a temporary name and renamed, so that neither
// another user nor another score can read, redirect or overwrite the copy. The
// repeating timer belongs to the window; it calls autosave() on each tick.
//
// Each run of the program is a session with a code of its own, and holds a
// lock on a file named by it in the folder while it runs; each document gets
// an id of that session at its first copy, and its copy is named
// "<name>-<session>-<n>.qv". A clean close or a save of the document removes
// its copy, so the copies of sessions whose lock nobody holds are those of
// scores that did not close cleanly (a crash, a kill, a power cut): the next
// start offers them (leftCopies).
class Autosave {
public:
    // The timer's interval for a preference in minutes: 1 to 60 minutes as
    // given, anything else five minutes.
    static float intervalSeconds(int32_t minutes);
    // How soon a tick that found the program busy tries again, so that a copy
    // is never more than about one interval late.
    static constexpr int retrySeconds = 10;

    // $XDG_STATE_HOME/tessarelpro/autosave (~/.local/state/... without it),
    // made when missing and kept at mode 0700; empty with *error when it cannot
    // be made private (a symbolic link, another owner).
    static std::filesystem::path folder(std::string* error = nullptr);

    // The copy's name: the score's name with its extension dropped, the id of
    // the document (given here at its first call) and "qv", so no two
    // documents, of one name or not, in one run or two, share a copy.
    static std::string copyName(ScoreView& score);
    static std::filesystem::path copyPath(ScoreView& score, std::string* error = nullptr);

    // Writes the copy (and removes the one written under the score's earlier
    // name); the score keeps counting as unsaved.
    static bool performAutoSaveWith(ScoreView& score, std::string* error = nullptr);

    // One tick of the timer: nothing while the program is busy (activity other
    // than idle) or playing any score, or when nothing changed since the last
    // copy; else the copy is written and the change mark for copies cleared.
    // True when a copy was written.
    static bool autosave(ScoreView& score, bool anyScorePlaying, bool enabled, std::string* error = nullptr);
    // A copy is due but the program was busy at the tick: try again soon.
    static bool waitsForIdle(const ScoreView& score, bool anyScorePlaying);

    // The document's copy goes: it closed cleanly or its file now holds it all.
    static void removeCopy(const ScoreView& score);

    // A copy left by a run that did not close its score.
    struct LeftCopy {
        std::filesystem::path path;
        // The score's name when the copy was written, without its extension.
        std::string title;
        // When it was written, in local time ("2026-12-13 09:41").
        std::string written;
        std::time_t writtenAt = 0;
    };
    // The copies of sessions no running program holds, oldest first. Lock
    // files of such sessions with no copy left are removed, and so are the
    // temporary files of copies killed while they were written.
    static std::vector<LeftCopy> leftCopies();
    // A left copy reopened as a score becomes that score's copy (renamed to
    // its name), so that it stays until the score closes cleanly.
    static bool adoptCopy(ScoreView& score, const std::filesystem::path& copy, std::string* error = nullptr);
    // The score's name a copy's file name carries ("Song" for
    // "Song-<session>-<n>.qv"); the file's stem for a file named otherwise.
    static std::string titleOfCopy(const std::filesystem::path& copy);
    // A left copy the user gave up.
    static bool discardCopy(const std::filesystem::path& copy);

    // The code of this run's session (16 hexadecimal digits).
    static const std::string& sessionCode();
};

}  // namespace tessarel
