#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessarel {

// The questions the document life cycle puts to the user: file panels, alerts
// and whether to save a changed score. The window system answers them; tests
// answer them from a script.
class FileDialogs {
public:
    enum class SaveChoice { Save, DontSave, Cancel };
    enum class RecoverChoice { Recover, Discard, Later };
    enum class QuitChoice { ReviewUnsaved, QuitAnyway, Cancel };

    virtual ~FileDialogs();

    // A save panel titled `title` for files of one extension ("qv", "qvp"),
    // starting in `directory` with `presetName` in its name field; nothing when
    // cancelled.
    virtual std::optional<std::filesystem::path> askSavePath(const std::string& title, const std::string& extension,
        const std::string& presetName, const std::filesystem::path& directory) = 0;
    // An open panel for score files ("qv", "qvp"); several may be chosen.
    virtual std::vector<std::filesystem::path> askOpenPaths(const std::filesystem::path& directory) = 0;
    // A warning with one button "OK".
    virtual void showAlert(const std::string& informativeText) = 0;
    // Whether to save the changes of a score before it closes.
    virtual SaveChoice askSaveChanges(const std::string& scoreName) = 0;
    // At start: whether to reopen the autosave copy of a score that did not
    // close cleanly (named by its title and when the copy was written), delete
    // it, or keep it for the next start. Without an answer it is kept.
    virtual RecoverChoice askRecoverCopy(const std::string& title, const std::string& written);
    // At quit with changed scores: review them one by one, quit losing the
    // changes, or keep running. Without an answer each score is reviewed.
    virtual QuitChoice askQuitUnsaved();
    // Revert to Saved: whether to give up the changes of the score of that
    // file name for the file's saved state. Without an answer nothing reverts.
    virtual bool askRevert(const std::string& fileName);
    // An open panel titled `title` for files of the given extensions ("qt",
    // "ql", ...), starting in `directory` with `presetName` suggested; one
    // file or, with `multiple`, several. Nothing when cancelled or unanswered.
    virtual std::vector<std::filesystem::path> askOpenFiles(const std::string& title,
        const std::vector<std::string>& extensions, const std::filesystem::path& directory,
        const std::string& presetName, bool multiple);
    // Save To's panel: the types offered as (tag, filter line, extension) in
    // tag order; `tag` comes in as the type chosen last and goes out as the
    // one chosen, the name's extension following it while the panel is open.
    // The default asks askSavePath for the type given and keeps it.
    struct SaveType {
        int32_t tag;
        std::string filter;
        std::string extension;
    };
    virtual std::optional<std::filesystem::path> askSaveToPath(const std::string& title,
        const std::vector<SaveType>& types, int32_t& tag, const std::string& presetName,
        const std::filesystem::path& directory);
    // A save panel for any one extension, as askSavePath; the default asks it.
    virtual std::optional<std::filesystem::path> askSaveFile(const std::string& title, const std::string& extension,
        const std::string& presetName, const std::filesystem::path& directory)
    {
        return askSavePath(title, extension, presetName, directory);
    }
};

}  // namespace tessarel
