#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/PrintInfo.h"

namespace tessarel {

class Controller;
class DocumentController;
class PrintView;
class ScoreView;

// File > Print, Print All and the desktop's print request, without the
// toolkit. Each job owns its print canvas and holds its score's page scale
// at 1 until the job ends, so jobs never share a canvas. The window system
// supplies the printer: it shows the print panel, lets the user choose, and
// runs the job onto the chosen printer's sheets.
class PrintJobs {
public:
    // Runs the view's job with the settings (the panel may change them); with
    // `defaultPrinter` the system's default printer is taken. False when the
    // user cancelled (error left empty) or the job failed (error says why).
    using Printer = std::function<bool(PrintView& view, PrintInfo& info, bool defaultPrinter, std::string* error)>;
    // Brings a score's window to the front as the key window.
    using MakeKey = std::function<void(ScoreView& score)>;

    PrintJobs(Controller& controller, DocumentController& documents);
    ~PrintJobs();

    // A score's print settings (the shared ones without a score); a score's
    // start from its page size.
    PrintInfo& printInfo(const ScoreView* score);
    void forgetScore(const ScoreView* score) { m_printInfos.erase(score); }

    // Prints the score: its pop-up edit menu goes, a text mode gives way to
    // the insert tool, pages 1 to the last go through a canvas of its own
    // placed by the page-setup accessory. A failed job is told with its
    // reason; the page scale comes back whatever the end.
    bool printDocument(ScoreView& score, const Printer& printer);
    // Every open score in window order, each made key and printed in turn (all
    // but the first on the default printer); the score that was main at the
    // start is key again at the end. Answers how many printed.
    int printAll(const std::vector<ScoreView*>& windowOrder, const MakeKey& makeKey, const Printer& printer);
    // The desktop's print request: the open score of the path is made key and
    // printed; a file that is not open is neither opened nor printed.
    bool applicationPrintFile(const std::filesystem::path& path, const MakeKey& makeKey, const Printer& printer);

    // Jobs running now (a job runs from its panel to its last sheet).
    int runningJobs() const { return m_running; }

private:
    Controller& m_controller;
    DocumentController& m_documents;
    std::map<const ScoreView*, PrintInfo> m_printInfos;
    int m_running = 0;
};

}  // namespace tessarel
