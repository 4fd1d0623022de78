#include "app/DocumentController.h"

#include <unistd.h>

#include <cstdlib>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "document/files/ScoreFile.h"
#include "document/playback/TrackDrawer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/window/FileDialogs.h"
#include "interchange/ScoreImport.h"
#include "layout/LayoutContext.h"
#include "layout/PageFiller.h"
#include "layout/ScoreBuilder.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

// What a score made here, not read from a file, takes from the preferences
// before anything is laid out in it.
void documentControllerNewScoreSwitches(ScoreView& score, const Preferences& preferences)
{
    score.setAutoCautionaryTimeSig(preferences.autoTimeSig());
    score.setAutoCautionaryKeySig(preferences.autoKeySig());
}

bool documentControllerIsScoreFile(const std::filesystem::path& path)
{
    // Exact, as the file kinds are told apart: "QV" is not a score file.
    return path.extension() == ".qv" || path.extension() == ".qvp";
}

}  // namespace

DocumentController::DocumentController(Controller& controller, FileDialogs& dialogs)
    : m_controller(controller)
    , m_dialogs(&dialogs)
{
}

DocumentController::~DocumentController() = default;

DocumentController::Document* DocumentController::documentOf(const ScoreView* score) const
{
    for (const auto& document : m_documents) {
        if (document->score.get() == score)
            return document.get();
    }
    return nullptr;
}

PageDisplay* DocumentController::displayOf(const ScoreView* score) const
{
    Document* document = documentOf(score);
    return document != nullptr ? document->display.get() : nullptr;
}

DocumentController::Document& DocumentController::adopt(std::unique_ptr<ScoreView> score)
{
    auto document = std::make_unique<Document>();
    document->score = std::move(score);
    document->display = std::make_unique<PageDisplay>(*document->score);
    m_documents.push_back(std::move(document));
    return *m_documents.back();
}

// ---- New -----------------------------------------------------------------------------------

DocumentController::Document& DocumentController::newDocument()
{
    const SetupController setup;
    return newDocument(setup);
}

DocumentController::Document& DocumentController::newDocument(const SetupController& setup)
{
    // The count names the score: the first new score is Untitled-1.
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    auto score = ScoreView::initWithFrame({0.0, 0.0, setup.pageWidth(), setup.pageHeight()}, &m_controller);
    Document& document = adopt(std::move(score));
    finishDocumentSetup(document, setup);
    return document;
}

DocumentController::Document& DocumentController::newLMDocument(const SetupController& setup)
{
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    auto score = ScoreView::initWithFrame({0.0, 0.0, setup.pageWidth(), setup.pageHeight()}, &m_controller);
    Document& document = adopt(std::move(score));
    ScoreView& built = *document.score;
    built.setAutoFormat(m_controller.getPreferences().autoFormat());
    built.setShowButtons(m_controller.getPreferences().showsLayoutButtons());
    built.createLMPages(setup);
    built.calcScoreDurations();
    prepareForDisplay(document);
    document.display->jumpPage(0);
    built.setDirty(false);
    return document;
}

DocumentController::Document* DocumentController::newDocument(const ScoreBuilder& builder, std::string* error)
{
    auto score = ScoreView::initWithFrame(builder.getPageRect(), &m_controller);
    score->setAutoFormat(m_controller.getPreferences().autoFormat());
    score->setShowButtons(m_controller.getPreferences().showsLayoutButtons());
    if (!score->createPagesUsing(builder, error))
        return nullptr;
    // Counted once it exists: a description that builds nothing names no score.
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    Document& document = adopt(std::move(score));
    m_controller.formatter().formatAllPages(LayoutContext::of(*document.score));
    document.score->calcScoreDurations();
    prepareForDisplay(document);
    document.display->jumpPage(0);
    document.score->setDirty(false);
    return &document;
}

DocumentController::Document& DocumentController::newEmptyDocument(float width, float height)
{
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    Document& document = adopt(ScoreView::initWithFrame({0.0, 0.0, width, height}, &m_controller));
    documentControllerNewScoreSwitches(*document.score, m_controller.getPreferences());
    return document;
}

void DocumentController::finishDocumentSetup(Document& document, const SetupController& setup)
{
    ScoreView& score = *document.score;
    const Preferences& preferences = m_controller.getPreferences();
    score.setAutoFormat(preferences.autoFormat());
    documentControllerNewScoreSwitches(score, preferences);
    score.setShowButtons(preferences.showsLayoutButtons());
    // Staff labels of a new score are set in the preferences' staff font.
    const Preferences::FontChoice staffFont = preferences.staffFont();
    score.setSetupFont(LabelFont {staffFont.name, staffFont.size});
    score.createAllPages(setup);
    m_controller.formatter().formatAllPages(LayoutContext::of(score));
    // Every full page of the new score filled down to its bottom margin, as an
    // imported score's is.
    PageFiller(LayoutContext::of(score)).fillPages(score.scoreSetup().cBlock.bMargin);
    score.calcScoreDurations();
    prepareForDisplay(document);
    document.display->jumpPage(0);
    // Nothing in a new score is the user's yet: closing or quitting before
    // the first change has nothing to ask about.
    score.setDirty(false);
}

void DocumentController::prepareForDisplay(Document& document)
{
    PageDisplay& display = *document.display;
    document.score->addMissingPageViews();
    // The track drawer's working copy from the stored arrays, each track's
    // program selected on its device.
    document.score->trackDrawer().connectDLSInstrument();
    document.score->trackDrawer().localTransferMidiSettings();
    if (display.multiPageDisplay())
        display.loadMultiPages();
    display.loadPageScale();
    display.checkScale();
}

// ---- Open ----------------------------------------------------------------------------------

DocumentController::Document* DocumentController::findDocWindow(const std::filesystem::path& path) const
{
    for (const auto& document : m_documents) {
        if (document->score->hasPath() && document->score->scoreName() == path.string())
            return document.get();
    }
    return nullptr;
}

DocumentController::Document* DocumentController::open(const std::filesystem::path& path, bool report)
{
    if (path.empty())
        return nullptr;
    if (Document* shown = findDocWindow(path))
        return shown;
    if (ScoreImport::isMusicXMLPath(path))
        return importFile(path, ScoreImport::Kind::MusicXML, report);
    if (ScoreImport::isLumoraPath(path))
        return importFile(path, ScoreImport::Kind::Lumora, report);
    if (ScoreImport::isGmnPath(path))
        return importFile(path, ScoreImport::Kind::Guido, report);
    if (ScoreImport::isMidiPath(path))
        return importFile(path, ScoreImport::Kind::Midi, report);
    if (!documentControllerIsScoreFile(path)) {
        if (report)
            m_dialogs->showAlert(std::string(ScoreFile::couldNotOpen) + " " + path.filename().string() +
                                " is not a score file (qv or qvp).");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreFile::open(path, &error, &m_controller);
    if (!score) {
        if (report)
            m_dialogs->showAlert(error.empty() ? std::string(ScoreFile::couldNotOpen) : error);
        return nullptr;
    }
    return &present(std::move(score), path);
}

DocumentController::Document* DocumentController::importFile(
    const std::filesystem::path& path, ScoreImport::Kind kind, bool report)
{
    GmnImportOptions options;
    options.guidoDataType = m_controller.getPreferences().gmnOptions().guidoDataType();
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::importAs(kind, path, &error, options, &m_controller);
    if (!score) {
        if (report)
            m_dialogs->showAlert(std::string(ScoreFile::couldNotOpen) + " " + path.filename().string() + " could not be imported: " + error);
        return nullptr;
    }
    Document& document = present(std::move(score), path);
    // An imported score is a new score: it is saved as a score file where the user says.
    document.score->copyTitle(path.stem().string());
    document.score->setHasPath(false);
    document.score->setDirty(true);
    return &document;
}

DocumentController::Document* DocumentController::importThroughPanel(ScoreImport::Kind kind,
    const std::string& title, const std::vector<std::string>& extensions, const ScoreView* mainScore)
{
    const std::vector<std::filesystem::path> chosen =
        m_dialogs->askOpenFiles(title, extensions, currentDirectory(mainScore), "", false);
    if (chosen.empty() || chosen.front().empty())
        return nullptr;
    m_hasOpenedFiles = true;
    m_scoreFilePath = chosen.front();
    if (Document* shown = findDocWindow(chosen.front()))
        return shown;
    return importFile(chosen.front(), kind, true);
}

DocumentController::Document* DocumentController::importGuido(const ScoreView* mainScore)
{
    return importThroughPanel(ScoreImport::Kind::Guido, "Import GMN", {"gmn", "txt"}, mainScore);
}

DocumentController::Document* DocumentController::importXML(const ScoreView* mainScore)
{
    return importThroughPanel(ScoreImport::Kind::MusicXML, "Import MusicXML", {"xml", "musicxml", "mxl", "txt"}, mainScore);
}

DocumentController::Document* DocumentController::importLumora(const ScoreView* mainScore)
{
    // The empty type admits the files the other platform wrote without an extension.
    return importThroughPanel(ScoreImport::Kind::Lumora, "Import Lumora", {"lmr", ""}, mainScore);
}

DocumentController::Document& DocumentController::present(std::unique_ptr<ScoreView> score, const std::filesystem::path& path)
{
    m_scoreFilePath = path;
    score->copyTitle(path.string());
    score->setDirty(false);
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    score->calcScoreDurations();
    Document& document = adopt(std::move(score));
    prepareForDisplay(document);
    return document;
}

DocumentController::Document* DocumentController::readQVPFile(const std::filesystem::path& path)
{
    if (Document* shown = findDocWindow(path))
        return shown;
    std::vector<uint8_t> bytes;
    if (!ScoreFile::readWholeFile(path, bytes, nullptr))
        return nullptr;
    // The bytes say which form they are; a typed file named qvp reads too.
    std::unique_ptr<ScoreView> score = ScoreFile::decode(bytes, nullptr, &m_controller);
    if (!score)
        return nullptr;
    return &present(std::move(score), path);
}

DocumentController::Document* DocumentController::doOpenFile(const std::filesystem::path& path)
{
    return open(path, true);
}

DocumentController::Document* DocumentController::doOpenFileWithDictionary(
    const std::filesystem::path& path, const RestorationRecord& record)
{
    const bool alreadyOpen = findDocWindow(path) != nullptr;
    Document* document = path.extension() == ".qvp" ? readQVPFile(path) : open(path, false);
    if (document == nullptr) {
        m_dialogs->showAlert("The score " + path.string() + " was open when the program last quit and could not be "
                            "opened again; it is left closed.");
        return nullptr;
    }
    if (!alreadyOpen && path.extension() == ".qv")
        WindowRestoration::apply(record, *document->score, *document->display);
    return document;
}

std::vector<DocumentController::Document*> DocumentController::openDocument(const ScoreView* mainScore)
{
    std::vector<Document*> opened;
    m_hasOpenedFiles = true;
    for (const std::filesystem::path& path : m_dialogs->askOpenPaths(currentDirectory(mainScore))) {
        m_scoreFilePath = path;
        // A file that fails is reported; the others still open.
        if (Document* document = doOpenFile(path))
            opened.push_back(document);
    }
    return opened;
}

// ---- Save ----------------------------------------------------------------------------------

bool DocumentController::canWriteToPath(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    if (std::filesystem::exists(path, error))
        return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
    return ::access(folder.c_str(), W_OK) == 0;
}

std::filesystem::path DocumentController::currentDirectory(const ScoreView* mainScore)
{
    if (mainScore != nullptr) {
        m_scoreFilePath = mainScore->scoreName();
        const std::filesystem::path folder = std::filesystem::path(mainScore->scoreName()).parent_path();
        if (mainScore->hasPath() && !folder.empty() && canWriteToPath(folder / "."))
            return folder.lexically_normal();
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::filesystem::path(home) : std::filesystem::current_path();
}

bool DocumentController::saveTessarel(ScoreView& score, const std::filesystem::path& path)
{
    std::string error;
    // The main score's library lives in the library editor while it is main.
    if (&score == m_controller.scoreView())
        score.syncFromGFWDEditor();
    if (!ScoreFile::save(score, path, &error)) {
        m_dialogs->showAlert(error);
        return false;
    }
    m_scoreFilePath = path;
    score.copyTitle(path.string());
    // The file holds everything now: a copy would only offer older work.
    Autosave::removeCopy(score);
    if (m_savedHandler)
        m_savedHandler(score, path);
    return true;
}

bool DocumentController::saveTessarelIPad(ScoreView& score, const std::filesystem::path& path)
{
    std::filesystem::path keyed = path;
    if (keyed.extension() != ".qvp")
        keyed += ".qvp";
    return saveTessarel(score, keyed);
}

bool DocumentController::exportForIPad(ScoreView& score)
{
    const std::optional<std::filesystem::path> chosen = m_dialogs->askSavePath("Tessarel Save For IPad", "qvp",
        std::filesystem::path(score.scoreName()).stem().string() + ".qvp", currentDirectory(&score));
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    if (path.extension() != ".qvp")
        path += ".qvp";
    if (!canWriteToPath(path)) {
        m_dialogs->showAlert(unwritableLocation);
        return false;
    }
    return saveTessarelIPad(score, path);
}

bool DocumentController::saveThisDocument(ScoreView& score)
{
    const std::filesystem::path own = score.scoreName();
    if (score.hasPath() && documentControllerIsScoreFile(own)) {
        if (!canWriteToPath(own)) {
            m_dialogs->showAlert(unwritableLocation);
            return false;
        }
        return saveTessarel(score, own);
    }
    const std::optional<std::filesystem::path> chosen =
        m_dialogs->askSavePath("Tessarel Save", "qv", own.filename().string(), currentDirectory(&score));
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    if (path.extension() != ".qv")
        path += ".qv";
    if (!canWriteToPath(path)) {
        m_dialogs->showAlert(unwritableLocation);
        return false;
    }
    return saveTessarel(score, path);
}

bool DocumentController::saveAsDocument(ScoreView& score)
{
    const std::filesystem::path own = score.scoreName();
    const bool keyed = own.extension() == ".qvp";
    const std::optional<std::filesystem::path> chosen = m_dialogs->askSavePath(keyed ? "Tessarel IPad Save" : "Tessarel Save",
        keyed ? "qvp" : "qv", own.filename().string(), currentDirectory(&score));
    if (!chosen)
        return false;
    std::filesystem::path path = *chosen;
    const char* extension = keyed ? ".qvp" : ".qv";
    if (path.extension() != extension)
        path += extension;
    if (!canWriteToPath(path)) {
        m_dialogs->showAlert(unwritableLocation);
        return false;
    }
    return saveTessarel(score, path);
}

bool DocumentController::modalSaveThisDocument(ScoreView& score)
{
    return saveThisDocument(score);
}

// ---- Close ---------------------------------------------------------------------------------

bool DocumentController::shouldCloseDocument(ScoreView& score)
{
    if (!score.dirty())
        return true;
    switch (m_dialogs->askSaveChanges(std::filesystem::path(score.scoreName()).filename().string())) {
    case FileDialogs::SaveChoice::Save:
        return modalSaveThisDocument(score);
    case FileDialogs::SaveChoice::DontSave:
        return true;
    case FileDialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

void DocumentController::closeDocument(const ScoreView* score)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if ((*it)->score.get() == score) {
            // A clean close: the copy is not offered at the next start.
            Autosave::removeCopy(*score);
            m_documents.erase(it);
            return;
        }
    }
}

bool DocumentController::shouldQuit()
{
    for (const auto& document : m_documents) {
        if (!shouldCloseDocument(*document->score))
            return false;
    }
    return true;
}

// ---- Autosave copies -----------------------------------------------------------------------

std::vector<DocumentController::Document*> DocumentController::offerLeftCopies()
{
    std::vector<Document*> recovered;
    for (const Autosave::LeftCopy& copy : Autosave::leftCopies()) {
        switch (m_dialogs->askRecoverCopy(copy.title, copy.written)) {
        case FileDialogs::RecoverChoice::Recover:
            if (Document* document = recoverCopy(copy.path))
                recovered.push_back(document);
            break;
        case FileDialogs::RecoverChoice::Discard: Autosave::discardCopy(copy.path); break;
        case FileDialogs::RecoverChoice::Later: break;
        }
    }
    return recovered;
}

DocumentController::Document* DocumentController::recoverCopy(const std::filesystem::path& copy)
{
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreFile::open(copy, &error, &m_controller);
    if (!score) {
        m_dialogs->showAlert(error.empty() ? std::string(ScoreFile::couldNotOpen) : error);
        return nullptr;
    }
    // The copy keeps the score's own name; it has no file of its own.
    if (score->scoreName() == copy.string())
        score->setScoreName("Untitled-" + std::to_string(m_controller.docNumber() + 1));
    score->setHasPath(false);
    m_controller.setDocNumber(m_controller.docNumber() + 1);
    score->calcScoreDurations();
    Document& document = adopt(std::move(score));
    prepareForDisplay(document);
    document.score->setDirty(true);
    // Until its first copy of this run the left copy stands for it.
    if (!Autosave::adoptCopy(*document.score, copy, &error))
        m_dialogs->showAlert("The recovered score's copy could not be kept: " + error);
    return &document;
}

// ---- Revert and recovery -------------------------------------------------------------------

DocumentController::Document* DocumentController::readSavedVersion(const ScoreView& score, std::string* error)
{
    const std::filesystem::path path = score.scoreName();
    std::unique_ptr<ScoreView> read = ScoreFile::open(path, error, &m_controller);
    if (!read)
        return nullptr;
    return &present(std::move(read), path);
}

DocumentController::Document* DocumentController::openCopyAs(
    const std::filesystem::path& copy, const std::string& name, std::string* error)
{
    std::unique_ptr<ScoreView> score = ScoreFile::open(copy, error, &m_controller);
    if (!score)
        return nullptr;
    Document& document = present(std::move(score), copy);
    document.score->copyTitle(name);
    document.score->setHasPath(false);
    // Its work is in no file of the user's yet.
    document.score->setDirty(true);
    return &document;
}

// ---- Restoration ---------------------------------------------------------------------------

std::vector<std::pair<DocumentController::Document*, RestorationRecord>> DocumentController::restoreWindows(
    DefaultsStore& store)
{
    std::vector<std::pair<Document*, RestorationRecord>> reopened;
    const std::vector<RestorationRecord> records = WindowRestoration::read(store);
    // Read once: a score that fails to open is not tried at every start.
    WindowRestoration::clear(store);
    store.sync();
    for (const RestorationRecord& record : records) {
        if (Document* document = doOpenFileWithDictionary(record.scoreName, record))
            reopened.emplace_back(document, record);
    }
    return reopened;
}

}  // namespace tessarel
