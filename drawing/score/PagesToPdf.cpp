#include "drawing/score/PagesToPdf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSmartSlur.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/graphics/PdfCanvas.h"

namespace tessarel {

namespace {

// The index of the page that holds the measure, or -1.
long pageOfMeasure(const std::vector<std::shared_ptr<Page>>& pages, int32_t measure)
{
    for (std::size_t k = 0; k < pages.size(); ++k)
        if (pages[k] && pages[k]->firstMeasure() <= measure && measure <= pages[k]->lastMeasure())
            return static_cast<long>(k);
    return -1;
}

// Objects drawn from more than one page still write into themselves what a drawing
// found (the page a line was last drawn on, which a pedal line's drawing reads back, a
// hairpin's default middle, a break-point function's layer order and marker places):
// two pages drawn at once would race over them, and one could draw with the other's
// page. A score holding such an object has its pages drawn one after another.
bool drawnFromSeveralPages(const Score& score, const std::vector<std::shared_ptr<Page>>& pages)
{
    const auto crosses = [&](int32_t from, int32_t to) {
        return pageOfMeasure(pages, std::min(from, to)) != pageOfMeasure(pages, std::max(from, to));
    };
    if (!score.bpfList().empty())
        return true;
    for (LMImage* image : score.splitGraphics())
        if (const auto* graphic = dynamic_cast<const LMGraphics*>(image);
            graphic != nullptr && crosses(graphic->measureNum(), graphic->measureNum2()))
            return true;
    for (const LMSmartSlur* slur : score.smartSlurs())
        if (slur != nullptr && crosses(slur->measureNum(), slur->lastMeasureNum()))
            return true;
    return false;
}

// Staves' measures a thread of its own must have to draw before it saves more than
// it costs. Measured whole (Release, 8 idle cores): the 13 pages of 10 staves by 50
// measures (500) were no sooner done on eight threads than on one, at half again the
// processor time; 50 pages of 80 by 200 took a quarter less time on eight.
constexpr long staffMeasuresPerThread = 500;

// The threads a PDF's pages are drawn on at most, as the writer's own default.
constexpr int mostPageThreads = 8;

}  // namespace

int PagesToPdf::threadsFor(const std::vector<std::shared_ptr<Page>>& pages, std::size_t first, std::size_t last,
    int idle)
{
    long staffMeasures = 0;
    for (std::size_t k = first; k < std::min(last, pages.size()); ++k) {
        if (!pages[k])
            continue;
        for (const auto& system : pages[k]->systemList())
            if (system)
                staffMeasures += static_cast<long>(system->staffCount()) * std::max<int32_t>(1, system->mInSystem());
    }
    const long worth = (staffMeasures + staffMeasuresPerThread - 1) / staffMeasuresPerThread;
    return static_cast<int>(std::clamp<long>(std::min<long>(worth, idle), 1, mostPageThreads));
}

int PagesToPdf::compressingThreadsFor(int threads, int idle)
{
    return threads == 1 && idle >= 3 ? 2 : 1;
}

int PagesToPdf::idleCores()
{
    const int cores = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, mostPageThreads);
    double load = 0.0;
    if (getloadavg(&load, 1) != 1 || !(load > 0.0))
        return cores;
    // Threads on cores that other programs keep busy slow one another more than they
    // share the work. One unit of the load may be this program's own thread (or the
    // conversion before it, in a batch).
    if (load >= static_cast<double>(cores) + 1.0)
        return 1;
    return std::clamp(cores + 1 - static_cast<int>(std::floor(load)), 1, cores);
}

void PagesToPdf::draw(PdfCanvas& canvas, const std::vector<std::shared_ptr<Page>>& pages, std::size_t first,
    std::size_t last, const Drawer& drawer, const ContinuedLines* continued)
{
    last = std::min(last, pages.size());
    if (first >= last)
        return;
    const auto drawOne = [&](Canvas& onPage, int index, int) {
        const std::size_t k = first + static_cast<std::size_t>(index);
        const Page& page = *pages[k];
        const std::unique_ptr<Drawer> pageDrawer = drawer.copy();
        page.drawPage({onPage, *pageDrawer, Rect {0, 0, page.pageWidth(), page.pageHeight()}, static_cast<int32_t>(k),
                       Rect {}, continued});
    };
    const Score* score = pages[first]->score();
    if (score != nullptr && drawnFromSeveralPages(*score, pages)) {
        for (std::size_t k = first; k < last; ++k) {
            if (k > first)
                canvas.newPage();
            drawOne(canvas, static_cast<int>(k - first), 0);
        }
        return;
    }
    // The pages' drawings look their measures up in the score's index, which a
    // lookup makes again after the layout changed: made here, on one thread, the
    // drawing threads only read it.
    if (score != nullptr)
        (void)score->spineFromMeasure(0);
    canvas.drawPages(static_cast<int>(last - first), drawOne);
}

}  // namespace tessarel
