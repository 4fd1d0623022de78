#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessarel {

class ScoreView;

// Copies open scores with unsaved changes at a fixed interval, each into a
// file of its own in a folder only its user can enter (the XDG state folder,
// mode 0700), written under a temporary name and renamed, so that neither
// another user nor a second score of the same file name can read, redirect or
// overwrite the copy. The repeating timer belongs to the window; it calls
// autosave() on each tick.
class Autosave {
public:
    // The timer's interval for a preference in minutes: 1 to 30 minutes as
    // given, anything else five minutes.
    static float intervalSeconds(int32_t minutes);

    // $XDG_STATE_HOME/tessarelpro/autosave (~/.local/state/... without it),
    // made when missing and kept at mode 0700; empty with *error when it cannot
    // be made private (a symbolic link, another owner).
    static std::filesystem::path folder(std::string* error = nullptr);

    // The copy's name: the score's name with "qv" for its extension, then a
    // code of its whole path, so scores of one name in two folders keep apart.
    static std::string copyName(const ScoreView& score);
    static std::filesystem::path copyPath(const ScoreView& score, std::string* error = nullptr);

    // Writes the copy; the score keeps counting as unsaved.
    static bool performAutoSaveWith(ScoreView& score, std::string* error = nullptr);

    // One tick of the timer: nothing while the program is busy (activity other
    // than idle) or playing any score, or when nothing changed since the last
    // copy; else the copy is written and the change mark for copies cleared.
    // True when a copy was written.
    static bool autosave(ScoreView& score, bool anyScorePlaying, bool enabled, std::string* error = nullptr);
};

}  // namespace tessarel
