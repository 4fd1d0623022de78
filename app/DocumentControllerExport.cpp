// The file exports of the application controller: MusicXML and the error-check log.
#include "app/DocumentController.h"

#include <cstdlib>

#include "app/Controller.h"
#include "app/FileDialogs.h"
#include "document/ErrorCheckLog.h"
#include "document/ScoreView.h"
#include "interchange/ScoreExport.h"

namespace tessarel {

namespace {

// The activity code shows an export running for as long as it runs, also
// when it ends early.
class ExportActivity {
public:
    explicit ExportActivity(Controller& controller)
        : m_controller(controller)
    {
        m_controller.setActivity(SavingScore);
    }
    ~ExportActivity() { m_controller.setActivity(Idle); }
    ExportActivity(const ExportActivity&) = delete;
    ExportActivity& operator=(const ExportActivity&) = delete;

private:
    Controller& m_controller;
};

}  // namespace

bool DocumentController::buildXML(ScoreView& score)
{
    ExportActivity activity(m_controller);
    // The panel opens in the score's own folder; a score without a file
    // starts in the home folder.
    const std::filesystem::path own = score.scoreName();
    const char* home = std::getenv("HOME");
    const std::filesystem::path directory = score.hasPath() && own.has_parent_path() ? own.parent_path()
        : home != nullptr                                                            ? std::filesystem::path(home)
                                                                                     : std::filesystem::path(".");
    const std::optional<std::filesystem::path> chosen = m_dialogs->askSavePath("MusicXML Export", "xml", "", directory);
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    if (path.extension() != ".xml")
        path += ".xml";
    if (!canWriteToPath(path)) {
        m_dialogs->showAlert(unwritableLocation);
        return false;
    }
    m_scoreFilePath = path;
    std::string error;
    if (!ScoreExport::writeMusicXml(score, path, &error)) {
        m_dialogs->showAlert("The MusicXML file could not be written: " + error);
        return false;
    }
    return true;
}

bool DocumentController::saveErrorLog(const RichText& report, const std::filesystem::path& directory)
{
    const std::optional<std::filesystem::path> chosen = m_dialogs->askSavePath("Save Error Log", "rtf", "", directory);
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    if (path.extension() != ".rtf")
        path += ".rtf";
    if (!canWriteToPath(path)) {
        m_dialogs->showAlert(unwritableLocation);
        return false;
    }
    std::string error;
    if (!ErrorCheckLog::save(report, path, &error)) {
        m_dialogs->showAlert("The error log could not be written: " + error);
        return false;
    }
    return true;
}

}  // namespace tessarel
