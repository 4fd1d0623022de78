#include "document/score/RedrawCapture.h"

#include "document/score/ScoreView.h"

namespace tessarel {

namespace {

// The core is linked, never opened later: its threads' variables sit at a
// fixed offset, and the test in every mark is one load.
[[gnu::tls_model("initial-exec")]] thread_local std::vector<RedrawCapture::Mark>* redrawCaptureInto = nullptr;

}  // namespace

RedrawCapture::RedrawCapture(std::vector<Mark>& into)
    : m_outer(redrawCaptureInto)
{
    redrawCaptureInto = &into;
}

RedrawCapture::~RedrawCapture()
{
    redrawCaptureInto = m_outer;
}

std::vector<RedrawCapture::Mark>* RedrawCapture::onThisThread()
{
    return redrawCaptureInto;
}

void RedrawCapture::replay(std::span<const Mark> marks)
{
    for (const Mark& mark : marks)
        mark.view->setNeedsDisplayInRect(mark.rect);
}

}  // namespace tessarel
