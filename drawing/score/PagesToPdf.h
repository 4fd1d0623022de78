#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tessarel {

class ContinuedLines;
class Drawer;
class Page;
class PdfCanvas;

// A score's pages, whole, into a PDF document: side by side on the document's
// threads, to the bytes drawing them one after another makes.
class PagesToPdf {
public:
    // Pages first to last (exclusive), the first on the document's current page, each
    // with its own index and drawn by a copy of `drawer` as it is now: a drawer keeps
    // what it last drew with (the current music font, colours), and every page starts
    // from the same state whichever thread draws it. A score with objects drawn from
    // more than one page (lines, slurs or break-point functions that go on over a page
    // break), whose drawing still writes into them, is drawn one page after another.
    static void draw(PdfCanvas& canvas, const std::vector<std::shared_ptr<Page>>& pages, std::size_t first,
        std::size_t last, const Drawer& drawer, const ContinuedLines* continued);

    // The threads worth drawing and compressing pages first to last (exclusive) on, at
    // most `idle`: one for each few hundred staves' measures on them. A thread of its
    // own costs its start, a drawer's copy and the fresh memory of the allocator's arena
    // it takes; for a few pages of a few staves that is more than it saves, and the
    // pages are drawn on the caller's thread alone (the document compresses them on one
    // thread beside it).
    static int threadsFor(const std::vector<std::shared_ptr<Page>>& pages, std::size_t first, std::size_t last,
        int idle);
    // The threads worth compressing pages on beside a caller that draws them all
    // itself (`threads` 1, threadsFor's answer or named): two where the cores beside
    // the caller's are idle (a page takes a little longer to compress than to draw, and
    // one thread would hold the drawing back), else one.
    static int compressingThreadsFor(int threads, int idle);
    // The cores the machine's other work leaves idle by its load over the last
    // minute (one unit of it taken for the caller's own), at least one and at most eight.
    static int idleCores();
};

}  // namespace tessarel
