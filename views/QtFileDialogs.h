#pragma once

#include <functional>

#include "interaction/window/FileDialogs.h"

class QFileDialog;
class QWidget;

namespace tessarel {

// The questions of the document life cycle as Qt's file panels and message
// boxes, shown over the window the parent function names (the active score
// window).
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(std::function<QWidget*()> parent = {});

    std::optional<std::filesystem::path> askSavePath(const std::string& title, const std::string& extension,
        const std::string& presetName, const std::filesystem::path& directory) override;
    std::vector<std::filesystem::path> askOpenPaths(const std::filesystem::path& directory) override;
    void showAlert(const std::string& informativeText) override;
    SaveChoice askSaveChanges(const std::string& scoreName) override;
    RecoverChoice askRecoverCopy(const std::string& title, const std::string& written) override;
    QuitChoice askQuitUnsaved() override;
    bool askRevert(const std::string& fileName) override;
    std::vector<std::filesystem::path> askOpenFiles(const std::string& title,
        const std::vector<std::string>& extensions, const std::filesystem::path& directory,
        const std::string& presetName, bool multiple) override;
    std::optional<std::filesystem::path> askSaveFile(const std::string& title, const std::string& extension,
        const std::string& presetName, const std::filesystem::path& directory) override;
    // Save To: the types are the dialog's type filter; choosing one changes
    // the name's extension at once.
    std::optional<std::filesystem::path> askSaveToPath(const std::string& title, const std::vector<SaveType>& types,
        int32_t& tag, const std::string& presetName, const std::filesystem::path& directory) override;
    // The Save To panel's type: its extension becomes the panel's suffix, and
    // the name typed so far takes it at once.
    static void setFileType(QFileDialog& panel, const std::vector<SaveType>& types, const SaveType& type);

private:
    QWidget* parentWidget() const;

    std::function<QWidget*()> m_parent;
};

}  // namespace tessarel
