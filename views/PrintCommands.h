#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QObject>

#include "views/PrintService.h"

class QMenu;
class QWidget;

namespace tessarel {

class ScoreView;
class ScoreWindow;

// The window side of printing and of the page pictures: File > Save To,
// Save Selection as PDF / EPS, Page Setup, Print and Print All. The print
// panel is Qt's (QPrintDialog, to CUPS); the page setup is PageSetupDialog;
// the jobs themselves are the print service's.
class PrintCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The score windows in window order.
        std::function<std::vector<ScoreWindow*>()> windows;
        // Brings a window to the front as the key window.
        std::function<void(ScoreWindow&)> makeKey;
        std::function<QWidget*()> dialogParent;
        // After Save To wrote a score file or exchange file: the score took
        // its name (recent documents, the window's title).
        std::function<void(ScoreWindow&)> renamed;
    };

    PrintCommands(PrintService& service, Hooks hooks, QObject* parent = nullptr);
    ~PrintCommands() override;

    PrintService& jobs() { return m_service; }

    // The File menu's entries of a window acting on its score.
    void addFileItems(QMenu& file, ScoreWindow& window);

    bool printDocument(ScoreView& score);
    int printAll();
    // The desktop's print request for a file; false when it is not open.
    bool applicationPrintFile(const std::filesystem::path& path);
    // Page Setup for the score; true when accepted.
    bool pageSetup(ScoreView& score);

    // A job on a Qt printer after its print panel (every job gets its own);
    // with `defaultPrinter` the panel starts on the system's default printer.
    bool runOnPrinter(PrintView& view, PrintInfo& info, bool defaultPrinter, std::string* error);

private:
    PrintService::MakeKey makeKey() const;

    PrintService& m_service;
    Hooks m_hooks;
};

}  // namespace tessarel
