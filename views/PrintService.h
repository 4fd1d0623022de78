#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/PrintInfo.h"

namespace tessarel {

class Drawer;
class PrintCanvas;
class PrintView;
class ScoreView;
struct PageLayoutController;
struct Rect;

// What the window side of printing and of the page pictures asks of the
// application: the print jobs (the window side supplies the printer), the
// page-setup accessory, Save To and the selection's PDF and EPS, and the
// pictures of a page (Save To's TIFF, a saved score's thumbnail).
class PrintService {
public:
    // Runs the view's job with the settings (the panel may change them); with
    // `defaultPrinter` the system's default printer is taken. False when the
    // user cancelled (error left empty) or the job failed (error says why).
    using Printer = std::function<bool(PrintView& view, PrintInfo& info, bool defaultPrinter, std::string* error)>;
    // Brings a score's window to the front as the key window.
    using MakeKey = std::function<void(ScoreView& score)>;
    // Draws a page's rectangle of the canvas into a TIFF file.
    using TiffWriter = std::function<bool(PrintCanvas& canvas, const Rect& rect, const std::filesystem::path& file,
        std::string* error)>;

    virtual ~PrintService() = default;

    // ---- Print jobs ----
    // A score's print settings (the shared ones without a score).
    virtual PrintInfo& printInfo(const ScoreView* score) = 0;
    virtual bool printDocument(ScoreView& score, const Printer& printer) = 0;
    // Every score given in window order, each made key and printed in turn;
    // how many printed.
    virtual int printAll(const std::vector<ScoreView*>& windowOrder, const MakeKey& makeKey,
        const Printer& printer) = 0;
    // The desktop's print request: the open score of the path printed.
    virtual bool applicationPrintFile(const std::filesystem::path& path, const MakeKey& makeKey,
        const Printer& printer) = 0;

    // ---- Page setup ----
    virtual const PageLayoutController& pageLayout() const = 0;
    virtual void setPageLayout(const PageLayoutController& accessory) = 0;
    // The preferences' unit the page setup shows its fields in.
    virtual int32_t measurementUnit() const = 0;
    virtual Drawer& drawer() = 0;
    virtual void setMainWindowScore(ScoreView* score) = 0;

    // ---- Save To and the selection's pictures ----
    // False when cancelled or failed (told with its reason).
    virtual bool saveToDocument(ScoreView& score) = 0;
    // Whether the type last saved to names the score after its file.
    virtual bool saveToRenamesScore() const = 0;
    virtual bool saveSelectionAsPDF(ScoreView& score) = 0;
    virtual bool saveSelectionAsEPS(ScoreView& score) = 0;
    virtual void setTiffWriter(TiffWriter writer) = 0;
    // Runs after a score was saved to a file.
    virtual void setSavedHandler(std::function<void(ScoreView&, const std::filesystem::path&)> handler) = 0;
    // Hands `use` a print canvas of the score's pages as the window shows them.
    virtual void withPrintCanvas(ScoreView& score, const std::function<void(PrintCanvas&)>& use) = 0;
};

}  // namespace tessarel
