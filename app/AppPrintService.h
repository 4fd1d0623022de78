/*
 * Declares the print service that views use without knowing the controller or the documents. It
 * borrows those two and holds the print jobs by value, which is why the full PrintJobs header is
 * included while the others are only forward-declared.
 */
#pragma once

#include "app/PrintJobs.h"
#include "views/PrintService.h"

namespace tessarel {

class Controller;
class DocumentController;

// Printing and the page pictures through the controller, the documents and
// the print jobs, which it owns.
class AppPrintService : public PrintService {
public:
    AppPrintService(Controller& controller, DocumentController& documents);

    // The reference stays valid only as long as this service does.
    PrintJobs& jobs() { return m_jobs; }

    // Returned as a non-const reference, so edits the caller makes reach the settings that the
    // print jobs hand out.
    PrintInfo& printInfo(const ScoreView* score) override;
    bool printDocument(ScoreView& score, const Printer& printer) override;
    int printAll(const std::vector<ScoreView*>& windowOrder, const MakeKey& makeKey, const Printer& printer) override;
    bool applicationPrintFile(const std::filesystem::path& path, const MakeKey& makeKey,
        const Printer& printer) override;

    const PageLayoutController& pageLayout() const override;
    void setPageLayout(const PageLayoutController& accessory) override;
    int32_t measurementUnit() const override;
    Drawer& drawer() override;
    void setMainWindowScore(ScoreView* score) override;

    bool saveToDocument(ScoreView& score) override;
    bool saveToRenamesScore() const override;
    bool saveSelectionAsPDF(ScoreView& score) override;
    bool saveSelectionAsEPS(ScoreView& score) override;
    void setTiffWriter(TiffWriter writer) override;
    void setSavedHandler(std::function<void(ScoreView&, const std::filesystem::path&)> handler) override;
    void withPrintCanvas(ScoreView& score, const std::function<void(PrintCanvas&)>& use) override;

private:
    // Both references are borrowed and must outlive this object, because m_jobs is built from the
    // same two.
    Controller& m_controller;
    DocumentController& m_documents;
    PrintJobs m_jobs;
};

}  // namespace tessarel
