#pragma once

// The whole program with dialogs that answer at once and defaults kept in
// memory, for window tests that drive it without a person at the screen.
// For test folders that link the Qt back ends.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"

namespace tessarel::test {

class QuietDialogs : public FileDialogs {
public:
    std::optional<std::filesystem::path> askSavePath(
        const std::string&, const std::string&, const std::string&, const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> askOpenPaths(const std::filesystem::path&) override { return {}; }
    void showAlert(const std::string&) override {}
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::DontSave; }
};

struct QuietProgram {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};
    QuietDialogs dialogs;

    QuietProgram()
    {
        app.setFileDialogs(dialogs);
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
    }
};

}  // namespace tessarel::test
