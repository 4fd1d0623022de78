#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScoreWriters.h"
#include "interaction/window/WindowRestoration.h"
#include "interchange/ScoreImport.h"

namespace tessarel {

class Controller;
class FileDialogs;
class PageDisplay;
class RichText;
class ScoreBuilder;
class ScoreView;
class SetupController;

// The life of score documents, without the windows: New, Open, Save, Save As,
// closing and reopening at start. Each open score comes with its page display;
// the window system shows them and puts the questions through FileDialogs.
// Every step that can fail tells the user why and leaves the program as it
// was: a file that does not read opens nothing, a save that fails leaves the
// old file whole and the score unsaved.
class DocumentController {
public:
    struct Document {
        std::unique_ptr<ScoreView> score;
        std::unique_ptr<PageDisplay> display;
    };

    DocumentController(Controller& controller, FileDialogs& dialogs);
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    Controller& controller() const { return m_controller; }
    // Who answers the questions from now on.
    void setDialogs(FileDialogs& dialogs) { m_dialogs = &dialogs; }
    FileDialogs& dialogs() { return *m_dialogs; }
    const std::vector<std::unique_ptr<Document>>& documents() const { return m_documents; }
    Document* documentOf(const ScoreView* score) const;
    PageDisplay* displayOf(const ScoreView* score) const;

    // The path of the file last chosen, opened or written.
    const std::filesystem::path& getScoreFilePath() const { return m_scoreFilePath; }
    // Whether the Open panel was shown, whatever was chosen in it.
    bool hasOpenedFiles() const { return m_hasOpenedFiles; }

    // ---- New ----
    // A score from the set-up's defaults (the default set-up when none is
    // given), laid out, named Untitled-n and shown on its first page.
    Document& newDocument();
    Document& newDocument(const SetupController& setup);
    // The same with pages in the Lumora layout.
    Document& newLMDocument(const SetupController& setup);
    // A score built from an import's layout description; nothing (with the
    // reason in `error`) when the description builds no pages.
    Document* newDocument(const ScoreBuilder& builder, std::string* error);
    // An empty score of one page size (points) without pages, as part
    // extraction fills it.
    Document& newEmptyDocument(float width, float height);

    // A document without pages gets them from the set-up, laid out, and
    // starts unsaved on its first page.
    void finishDocumentSetup(Document& document, const SetupController& setup);
    // A document whose pages came from a file: the strip and the scale it
    // was saved with.
    void prepareForDisplay(Document& document);

    // ---- Open ----
    // Opens a score file ("qv") or exchange file ("qvp"); a file already open
    // answers its document and reads nothing. Nothing, after telling the
    // user, for a file that does not read or is no score file.
    Document* doOpenFile(const std::filesystem::path& path);
    // Opens and puts the score back where the record left it (an exchange file
    // opens as it is). A file that cannot be reopened is reported and skipped.
    Document* doOpenFileWithDictionary(const std::filesystem::path& path, const RestorationRecord& record);
    // An exchange file: nothing, without telling the user, when it gives no score.
    Document* readQVPFile(const std::filesystem::path& path);
    // The open document of a path, compared as stored.
    Document* findDocWindow(const std::filesystem::path& path) const;
    // The Open panel: every chosen file in turn.
    std::vector<Document*> openDocument(const ScoreView* mainScore);

    // ---- Save ----
    // Writes the score as the file's extension says ("qvp" keyed, else typed),
    // atomically; the score takes the file's name and counts as saved.
    bool saveTessarel(ScoreView& score, const std::filesystem::path& path);
    // The same in the keyed exchange form, whatever the name says.
    bool saveTessarelIPad(ScoreView& score, const std::filesystem::path& path);
    // Save For IPad: an exchange file chosen in a panel; the score takes its name.
    bool exportForIPad(ScoreView& score);
    // Save: to the score's own file, or through a save panel when it has none.
    // True when the score was written.
    bool saveThisDocument(ScoreView& score);
    // Save As: always through a save panel, in the score's own form.
    bool saveAsDocument(ScoreView& score);
    // The save of a changed score that is closing: true when it may close.
    bool modalSaveThisDocument(ScoreView& score);
    // A file may be written there: the file and its folder are writable, or
    // no file exists and the folder is.
    static bool canWriteToPath(const std::filesystem::path& path);
    // Where panels start: the main score's folder when it can be written, else
    // the home folder.
    std::filesystem::path currentDirectory(const ScoreView* mainScore);

    // ---- Imports ----
    // File > Import: an open panel of the kind's types (GMN: "gmn", "txt";
    // MusicXML: "xml", "musicxml", "mxl", "txt"; Lumora: "lmr" and files
    // without an extension) starting in the current directory. The chosen
    // file is read as that kind whatever its name and comes up as a new,
    // unsaved score; nothing when the panel is cancelled or the file fails
    // (said in an alert).
    Document* importGuido(const ScoreView* mainScore);
    Document* importXML(const ScoreView* mainScore);
    Document* importLumora(const ScoreView* mainScore);

    // ---- Exports (DocumentControllerExport.cpp) ----
    // MusicXML Export: the score as a MusicXML file chosen in a save panel
    // ("xml"); the chosen path becomes the current file path. A place that
    // cannot be written, and a write that fails, are told in an alert and
    // leave any old file as it was. True when the file was written.
    bool buildXML(ScoreView& score);
    // Save Error Log: the report as an RTF file chosen in a save panel that
    // starts in the given folder; failures are told as for the export.
    bool saveErrorLog(const RichText& report, const std::filesystem::path& directory);
    // The follower score file of the player panel: a "txt" path chosen in the
    // panel "Save Antescofo File" becomes the current file path, and only
    // that (link, starting in the main score's folder) or the follower score
    // of the main score is written there too (save first). Nothing without a
    // main score or when the panel is cancelled.
    bool linkAntescofo(ScoreView* mainScore);
    bool saveAntescofoFirst(ScoreView* mainScore);
    // The follower score of the main score written to the path, atomically;
    // a failure is told in an alert.
    bool remoteAntescofoSave(ScoreView* mainScore, const std::filesystem::path& path);

    // ---- Save To and the selection pictures (DocumentControllerExport.cpp) ----
    // Save To: the score in a type chosen in the save panel's type filter
    // (the one chosen last is offered first), through Save To's writers.
    // The score file and exchange file rename the score as Save As does;
    // every other type leaves its name and path alone. The chosen path
    // becomes the current file path. An unwritable place or a failed write
    // is told with its reason. True when the file was written.
    bool saveToDocument(ScoreView& score);
    int32_t saveToType() const { return m_saveToTag; }
    void setSaveToType(int32_t tag) { m_saveToTag = tag; }
    // The PDF or EPS picture of exactly the score's first edit rectangle, on
    // its page, in a file chosen in a panel starting in the score's folder;
    // nothing is written without a rectangle. The current path stays.
    bool saveSelectionAsPDF(ScoreView& score);
    bool saveSelectionAsEPS(ScoreView& score);
    // Who draws TIFF pictures (the window system's image back end); without
    // one the TIFF type fails with its reason.
    void setTiffWriter(ScoreWriters::TiffWriter writer) { m_tiffWriter = std::move(writer); }
    // Told after a score file or exchange file was written, with its path:
    // the window system puts the file's picture where file managers look.
    using SavedHandler = std::function<void(ScoreView&, const std::filesystem::path&)>;
    void setSavedHandler(SavedHandler handler) { m_savedHandler = std::move(handler); }

    // ---- Close ----
    // Whether the score may close: a changed score asks to be saved first;
    // saving that fails, or Cancel, keeps it open.
    bool shouldCloseDocument(ScoreView& score);
    // Forgets the document (after shouldCloseDocument agreed).
    void closeDocument(const ScoreView* score);
    // Every changed score asked in turn; false when one stays open.
    bool shouldQuit();

    // ---- Autosave copies ----
    // At start: each copy of a score that did not close cleanly (a crash or a
    // kill of an earlier run) is offered in an alert, oldest first; a copy
    // reopened comes back as an unsaved score of its old name without a file
    // (Save asks where) and stays on the disk as its copy until it closes
    // cleanly; a copy deleted goes; one kept is offered at the next start.
    std::vector<Document*> offerLeftCopies();
    // Reopens one copy as above; nothing, after telling the user, when it
    // does not read.
    Document* recoverCopy(const std::filesystem::path& copy);

    // ---- Revert and recovery ----
    // The score's file read again into a new document, named after the file
    // and unchanged, whatever the open documents hold; nothing, with the
    // reason in `error`, when the file no longer reads.
    Document* readSavedVersion(const ScoreView& score, std::string* error);
    // A copy opened as an unsaved score named `name`, without a file of its
    // own (its Save asks where); the copy stays where it is. Nothing, with the
    // reason in `error`, when it does not read.
    Document* openCopyAs(const std::filesystem::path& copy, const std::string& name, std::string* error);

    // ---- Restoration ----
    // Reopens the recorded scores, then forgets the records; each reopened
    // document comes with its record (the window's frame is the window's).
    std::vector<std::pair<Document*, RestorationRecord>> restoreWindows(DefaultsStore& store);

    static constexpr const char* unwritableLocation =
        "Unable to save file at the desired location.  Either the directory or the file is write-protected or you "
        "do not have permission to save the file in this location";

private:
    Document& adopt(std::unique_ptr<ScoreView> score);
    Document* open(const std::filesystem::path& path, bool report);
    // A GMN, MusicXML or Lumora file read into a new, unsaved score.
    Document* importFile(const std::filesystem::path& path, ScoreImport::Kind kind, bool report);
    Document* importThroughPanel(ScoreImport::Kind kind, const std::string& title,
        const std::vector<std::string>& extensions, const ScoreView* mainScore);
    // A score just read takes its file's name and comes on screen.
    Document& present(std::unique_ptr<ScoreView> score, const std::filesystem::path& path);

    Controller& m_controller;
    FileDialogs* m_dialogs;
    std::vector<std::unique_ptr<Document>> m_documents;
    std::filesystem::path m_scoreFilePath;
    bool m_hasOpenedFiles = false;
    int32_t m_saveToTag = 0;
    ScoreWriters::TiffWriter m_tiffWriter;
    SavedHandler m_savedHandler;

    bool saveSelectionAs(ScoreView& score, int32_t tag);
};

}  // namespace tessarel
