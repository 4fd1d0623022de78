// The controller's commands beside saving and opening: Revert to Saved, the
// set-up templates, closing, window restoration, autosave and its recovery,
// and the percussion map of the MIDI set-up.
#include "app/Controller.h"

#include <algorithm>
#include <cstdlib>

#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupController.h"
#include "settings/SetupTemplate.h"

namespace tessarel {

namespace {

// Sets the controller's activity for one operation and puts it back after.
class ControllerActivityScope {
public:
    // The previous activity is read in the initializer list, before the body sets the new one;
    // read later, the destructor would put back the wrong value. Nested scopes unwind in reverse
    // order, each restoring what it found.
    ControllerActivityScope(Controller& controller, int activity)
        : m_controller(controller)
        , m_previous(controller.activity())
    {
        m_controller.setActivity(activity);
    }
    ~ControllerActivityScope() { m_controller.setActivity(m_previous); }
    // A copy would restore the activity a second time, at the end of its own life.
    ControllerActivityScope(const ControllerActivityScope&) = delete;
    ControllerActivityScope& operator=(const ControllerActivityScope&) = delete;

private:
    Controller& m_controller;
    int m_previous;
};

}  // namespace

// ---- Revert to Saved -----------------------------------------------------------------------

ScoreView* Controller::revertToSaved()
{
    ScoreView* old = scoreView();
    // Reverting needs a file to read, so a score that was never given a path is answered like no
    // score at all.
    if (!old || !old->hasPath()) {
        dialogs().showAlert(std::string(couldNotLoadFile));
        return nullptr;
    }
    if (!dialogs().askRevert(std::filesystem::path(old->scoreName()).filename().string()))
        return nullptr;
    std::string error;
    DocumentController::Document* reverted = nullptr;
    {
        // The inner block ends the reading activity before an alert is shown or a window is
        // closed.
        ControllerActivityScope reading(*this, ReadingScore);
        reverted = m_documents->readSavedVersion(*old, &error);
    }
    // The old score goes only once the file has given a new one: a failed
    // revert loses nothing.
    if (!reverted) {
        dialogs().showAlert("The score could not be reverted: " +
                            (error.empty() ? std::string(couldNotLoadFile) : error));
        return nullptr;
    }
    // The edits are given up, so the old score stops counting as changed before it is forgotten.
    // Everything that needs old comes before or at the closing of its window; nothing uses the
    // pointer afterwards.
    old->setDirty(false);
    forgetScore(old);
    if (m_host)
        m_host->closeScoreWindow(*old);
    return &present(*reverted->score);
}

// ---- Templates -----------------------------------------------------------------------------

bool Controller::saveTheTemplate(const SetupController& setup)
{
    const std::optional<std::filesystem::path> chosen = dialogs().askSaveFile(
        "Tessarel Save Template", SetupTemplate::extension, "", m_documents->currentDirectory(scoreView()));
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    // The extension is appended, not substituted, so a dot in the chosen name survives: "band.v2"
    // keeps its ".v2" and gains the template extension after it.
    if (path.extension() != std::string(".") + SetupTemplate::extension)
        path += std::string(".") + SetupTemplate::extension;
    std::string error;
    if (!SetupTemplate::writeFile(path, setup, &error)) {
        dialogs().showAlert("The template could not be saved as " + path.string() + ": " + error);
        return false;
    }
    return true;
}

bool Controller::openTheTemplate(SetupController& setup)
{
    const std::vector<std::filesystem::path> chosen = dialogs().askOpenFiles(
        "Open Template", {SetupTemplate::extension}, m_documents->currentDirectory(scoreView()), "", false);
    if (chosen.empty())
        return false;
    // Only one template can fill the set-up, so the first chosen path is read. The empty list was
    // turned away above, which keeps front() valid.
    return readTemplatePath(chosen.front(), setup);
}

// Reads a template without asking for a file, and reports failure itself, so callers such as
// openTheTemplate need only pass the result on.
bool Controller::readTemplatePath(const std::filesystem::path& path, SetupController& setup)
{
    std::string error;
    if (!SetupTemplate::readFile(path, setup, &error)) {
        dialogs().showAlert(error.empty() ? std::string(SetupTemplate::couldNotOpen) : error);
        return false;
    }
    return true;
}

// ---- Closing -------------------------------------------------------------------------------

void Controller::close()
{
    if (ScoreView* main = scoreView(); main && m_host)
        m_host->performClose(*main);
}

// Takes the score out of use while it still exists: its edit list is emptied and the host is told
// before the buttons are removed.
void Controller::doClose(ScoreView& score)
{
    // The velocity editor joins with the player; nothing to tell yet.
    score.clearEditListAndUpdate();
    if (m_host)
        m_host->scoreLeaving(score);
    score.removeAllButtons();
}

void Controller::doFinalClose(ScoreView& score)
{
    score.removeAllButtons();
}

void Controller::cleanUp()
{
    // The keyboard player and the sound library stop here once they exist.
    m_restoreList.clear();
}

bool Controller::workspaceWillPowerOff(const std::vector<ScoreView*>& windowList)
{
    // Only the reply Now lets the power-off go on; any other reply counts as a refusal.
    return applicationShouldTerminate(windowList) == TerminateReply::Now;
}

// ---- Window restoration --------------------------------------------------------------------

std::vector<Controller::RestoredScore> Controller::reopenRestoreList()
{
    std::vector<RestoredScore> reopened;
    // The list is worked through once per run. Without documents the call returns before the flag
    // is set, so an early call does not use up that one chance.
    if (m_restoreListRead || !m_documents)
        return reopened;
    m_restoreListRead = true;
    for (const RestorationRecord& record : m_restoreList) {
        if (record.scoreName.empty())
            continue;
        // Asked before the open call, because afterwards a score opened just now could not be told
        // from one that was open already.
        const bool alreadyOpen = m_documents->findDocWindow(record.scoreName) != nullptr;
        DocumentController::Document* document = m_documents->doOpenFileWithDictionary(record.scoreName, record);
        // A second record of a score only brings its window to the front.
        if (!document || alreadyOpen)
            continue;
        // Only scores opened by this pass are returned, each with the record it came from, so the
        // caller can apply the rest of the record to it.
        reopened.push_back({document->score.get(), record});
        if (m_host)
            m_host->showScoreWindow(*document->score);
    }
    return reopened;
}

// ---- Autosave ------------------------------------------------------------------------------

void Controller::reportOnce(const std::string& reason)
{
    // Reasons are compared by their full text. The autosave message holds the file name and the
    // error, so the same failure repeated stays quiet, while another score or another error is
    // told.
    if (std::find(m_toldReasons.begin(), m_toldReasons.end(), reason) != m_toldReasons.end())
        return;
    m_toldReasons.push_back(reason);
    if (m_documents)
        dialogs().showAlert(reason);
}

// Writes a safety copy beside the score's own file handling. False means either that autosave is
// off or that the copy failed; only the failure is reported.
bool Controller::performAutoSaveWith(ScoreView& score)
{
    if (!isAutoSaveEnabled())
        return false;
    std::string error;
    bool written = false;
    {
        ControllerActivityScope saving(*this, SavingScore);
        written = Autosave::performAutoSaveWith(score, &error);
    }
    // The score's own state is the same either way: still changed, its file untouched.
    score.setDirty(true);
    if (!written) {
        reportOnce("The safety copy of " + std::filesystem::path(score.scoreName()).filename().string() +
                   " could not be written: " + error);
        return false;
    }
    // Reached only after a successful write, so a failed copy leaves the autosave mark standing
    // for a later attempt.
    score.clearAutoSaveDirty();
    return true;
}

std::filesystem::path Controller::defaultScoreFolder() const
{
    std::string text = m_preferences.currentDirectory();
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is unset, and a string must not be built from null; an empty
    // home folder is used instead.
    const std::string homeFolder = home != nullptr ? home : "";
    if (text.empty())
        return std::filesystem::path(homeFolder);
    // Only "~" alone or before a slash is expanded; "~name/x" stays as written. With HOME as
    // /home/me, "~/Scores/../Music" becomes /home/me/Scores/../Music, and the normalising below
    // makes it /home/me/Music.
    if (text == "~" || text.starts_with("~/"))
        text = homeFolder + text.substr(1);
    // Works on the text alone: the folder need not exist, and symbolic links are not followed.
    return std::filesystem::path(text).lexically_normal();
}

std::vector<ScoreView*> Controller::restoreAutoSavedFiles()
{
    std::vector<ScoreView*> opened;
    const std::filesystem::path copies = Autosave::folder();
    const std::vector<std::filesystem::path> chosen =
        dialogs().askOpenFiles("Recover", {"qv", "qvp"}, copies, "Untitled-1", true);
    for (const std::filesystem::path& copy : chosen) {
        // The recovered score is named after its title in the default score folder, not after the
        // copy, so a later save does not aim at the autosave folder.
        std::filesystem::path named = defaultScoreFolder() / Autosave::titleOfCopy(copy);
        // Appending keeps dots in the title: "Op.3" becomes "Op.3.qv", where replacing the
        // extension would give "Op.qv". Whatever is not ".qvp" is named ".qv".
        named += copy.extension() == ".qvp" ? ".qvp" : ".qv";
        std::string error;
        DocumentController::Document* document = m_documents->openCopyAs(copy, named.string(), &error);
        // A copy that does not open is told; the others still open.
        if (!document) {
            dialogs().showAlert(error.empty() ? std::string(couldNotLoadFile) : error);
            continue;
        }
        opened.push_back(&present(*document->score));
    }
    return opened;
}

// ---- Percussion map ------------------------------------------------------------------------

std::optional<PercussionPanelValues> Controller::percussionValues() const
{
    const ScoreView* main = scoreView();
    if (!main)
        return std::nullopt;
    return PercussionPanelValues::from(main->fields().percMap);
}

bool Controller::setPercussionValues(const PercussionPanelValues& values)
{
    ScoreView* main = scoreView();
    if (!main)
        return false;
    PercussionMap map = values.map();
    // Editing the rows keeps the score's own switch; only a saved map is always on.
    map.active = main->fields().percMap.active;
    // Equal values succeed without touching the score, so confirming an unchanged panel does not
    // mark it as changed. The switch had to be copied first, or a difference in it alone would
    // count as an edit.
    if (map == main->fields().percMap)
        return true;
    main->setPercussionMap(map);
    main->setDirty(true);
    return true;
}

// Unlike setPercussionValues, this takes the active switch from the panel's map as well, so it can
// turn the score's map on or off.
bool Controller::setPercussion(const PercussionPanelValues& values)
{
    ScoreView* main = scoreView();
    if (!main)
        return false;
    const PercussionMap map = values.map();
    if (map == main->fields().percMap)
        return true;
    main->setPercussionMap(map);
    main->setDirty(true);
    return true;
}

bool Controller::clearPercussionMap()
{
    ScoreView* main = scoreView();
    if (!main)
        return false;
    PercussionMap cleared;
    // The cleared map is a default one with set at 1, and the comparison below includes that
    // field.
    cleared.set = 1;
    if (cleared != main->fields().percMap) {
        main->setPercussionMap(cleared);
        main->setDirty(true);
    }
    // The host is told even when the map was already clear, so its display is brought in line
    // either way.
    if (m_host)
        m_host->percussionMapChanged();
    return true;
}

bool Controller::savePercussion(const PercussionPanelValues& values)
{
    // Covers the file dialog as well as the write; the destructor restores the activity on each of
    // the three returns.
    ControllerActivityScope saving(*this, SavingScore);
    const std::optional<std::filesystem::path> chosen =
        dialogs().askSaveFile("Save Percussion Map", "qpm", "", m_documents->currentDirectory(scoreView()));
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    // The comparison is exact, so "kit.QPM" is saved as "kit.QPM.qpm", and "kit" as "kit.qpm".
    if (path.extension() != ".qpm")
        path += ".qpm";
    std::string error;
    if (!PercussionMapFile::save(values.map(), path, &error)) {
        dialogs().showAlert(error);
        return false;
    }
    return true;
}

bool Controller::loadPercussion()
{
    const std::vector<std::filesystem::path> chosen =
        dialogs().askOpenFiles("Load Percussion Map", {"qpm"}, m_documents->currentDirectory(scoreView()), "", false);
    // The emptiness test comes first, and && then skips front() when the dialog was cancelled.
    return !chosen.empty() && loadPercussionPath(chosen.front());
}

bool Controller::loadPercussionPath(const std::filesystem::path& path)
{
    ScoreView* main = scoreView();
    if (!main)
        return false;
    std::string error;
    const std::optional<PercussionMap> map = PercussionMapFile::load(path, &error);
    if (!map) {
        dialogs().showAlert(error);
        return false;
    }
    // The score's map is replaced only after the file has loaded, so a failed load leaves it as it
    // was. There is no comparison here: loading an identical map still marks the score as changed.
    main->setPercussionMap(*map);
    main->setDirty(true);
    if (m_host)
        m_host->percussionMapChanged();
    return true;
}

AntescofoOptions Controller::followerExportOptions()
{
    // The preferences fill the options first; the two fields set after them come from the
    // controller and override whatever was filled in.
    AntescofoOptions options = AntescofoOptions::fromPreferences(m_preferences);
    options.asShouldIncludeBPF = m_includeBPF;
    options.asBPFBeatResolution = m_bpfBeatResolution;
    return options;
}

}  // namespace tessarel
