/*
 * Joins three sources behind one print interface: print jobs run the printing, the controller
 * supplies layout, unit, drawer and main score, and the document controller saves and exports.
 * Most calls are forwarded as they come; saveToRenamesScore and withPrintCanvas add a step of
 * their own.
 */
#include "app/AppPrintService.h"

#include "app/Controller.h"
#include "app/ControllerPrintHost.h"
#include "app/DocumentController.h"
#include "app/ScoreWriters.h"
#include "interaction/print/PrintCanvas.h"

namespace tessarel {

AppPrintService::AppPrintService(Controller& controller, DocumentController& documents)
    : m_controller(controller)
    , m_documents(documents)
    , m_jobs(controller, documents)
{
}

PrintInfo& AppPrintService::printInfo(const ScoreView* score)
{
    return m_jobs.printInfo(score);
}

bool AppPrintService::printDocument(ScoreView& score, const Printer& printer)
{
    return m_jobs.printDocument(score, printer);
}

int AppPrintService::printAll(const std::vector<ScoreView*>& windowOrder, const MakeKey& makeKey,
    const Printer& printer)
{
    return m_jobs.printAll(windowOrder, makeKey, printer);
}

bool AppPrintService::applicationPrintFile(const std::filesystem::path& path, const MakeKey& makeKey,
    const Printer& printer)
{
    return m_jobs.applicationPrintFile(path, makeKey, printer);
}

const PageLayoutController& AppPrintService::pageLayout() const
{
    return m_controller.pageLayout();
}

void AppPrintService::setPageLayout(const PageLayoutController& accessory)
{
    // Copies the whole accessory over the controller's layout object, so every setting in it is
    // replaced, not just those the caller changed.
    m_controller.pageLayoutController() = accessory;
}

int32_t AppPrintService::measurementUnit() const
{
    return m_controller.getPreferences().measurementUnit();
}

Drawer& AppPrintService::drawer()
{
    return m_controller.drawer();
}

void AppPrintService::setMainWindowScore(ScoreView* score)
{
    m_controller.setMainWindowScore(score);
}

bool AppPrintService::saveToDocument(ScoreView& score)
{
    return m_documents.saveToDocument(score);
}

bool AppPrintService::saveToRenamesScore() const
{
    // Depends on the current save-to type, so ask again after that changes. Score and Exchange
    // give true; any other type gives false.
    const int32_t type = m_documents.saveToType();
    return type == ScoreWriters::Score || type == ScoreWriters::Exchange;
}

bool AppPrintService::saveSelectionAsPDF(ScoreView& score)
{
    return m_documents.saveSelectionAsPDF(score);
}

bool AppPrintService::saveSelectionAsEPS(ScoreView& score)
{
    return m_documents.saveSelectionAsEPS(score);
}

void AppPrintService::setTiffWriter(TiffWriter writer)
{
    // The writer arrived by value, so it can be moved on without a second copy.
    m_documents.setTiffWriter(std::move(writer));
}

void AppPrintService::setSavedHandler(std::function<void(ScoreView&, const std::filesystem::path&)> handler)
{
    m_documents.setSavedHandler(std::move(handler));
}

void AppPrintService::withPrintCanvas(ScoreView& score, const std::function<void(PrintCanvas&)>& use)
{
    // The host is declared before the canvas that is given it, so it is destroyed after the
    // canvas.
    ControllerPrintHost host(m_controller);
    PrintCanvas canvas(score, m_documents.displayOf(&score), m_controller.drawer(), host);
    // The canvas lives on the stack: the callback must not keep a reference to it, and must not be
    // empty.
    use(canvas);
}

}  // namespace tessarel
