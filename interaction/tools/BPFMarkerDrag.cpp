/*
 * A press is offered first to the lock buttons, where it is finished at once, and then to the
 * markers, where it starts a drag. The dragged function is kept in m_function from press to
 * release, so move() and release() change nothing in the score when no marker was taken.
 */
#include "interaction/tools/BPFMarkerDrag.h"

#include "document/score/ScoreView.h"
#include "model/pages/MiniLockButton.h"
#include "model/pages/Page.h"

namespace tessarel {

MiniLockButton* BPFMarkerDrag::lockButtonAt(const ScoreView& score, Point point, int32_t page)
{
    for (LMImportBPF* function : score.bpfList()) {
        MiniLockButton* button = function->lockButton();
        if (button != nullptr && !function->lost() && button->pageIndex() == page && button->contains(point)
            && function->isFiled())
            return button;
    }
    return nullptr;
}

bool BPFMarkerDrag::press(Point point, int32_t page)
{
    m_function = nullptr;
    if (MiniLockButton* button = lockButtonAt(m_score, point, page)) {
        button->press(point);
        m_score.setNeedsDisplayInRect(button->frame());
        return true;
    }
    if (page < 0 || static_cast<std::size_t>(page) >= m_score.pageList().size())
        return false;
    const int32_t last = m_score.pageList()[static_cast<std::size_t>(page)]->lastMeasure();
    // Functions that start after the page's last measure are skipped, while earlier ones are tried
    // because their curves can run on to this page. The first to accept the press gets the drag.
    for (LMImportBPF* function : m_score.bpfList()) {
        if (function->routineCode() != LMImportBPF::bpfCode || function->measureNum() > last || !function->isFiled())
            continue;
        if (std::optional<LMImportBPF::MarkerDrag> drag = function->beginMarkerDrag(point, page)) {
            m_function = function;
            m_drag = *drag;
            return true;
        }
    }
    return false;
}

void BPFMarkerDrag::move(Point point)
{
    if (m_function != nullptr)
        m_function->continueMarkerDrag(m_drag, point);
}

void BPFMarkerDrag::release()
{
    if (m_function != nullptr)
        m_score.setDirty(true);
    m_function = nullptr;
}

}  // namespace tessarel
