/*
 * Turns a click on a tab into up to three effects, in order. With Control held, the inspector
 * collapses the other boxes; then the click either toggles the box or moves the selection; last,
 * the tab's label decides whether the application controller is called.
 */
#include "interaction/window/TabControlView.h"

#include "interaction/window/TaggedBox.h"

namespace tessarel {

void TabControlView::changeTabView(int32_t tab, bool controlHeld)
{
    if (m_tabView.empty() || tab < 0 || tab >= static_cast<int32_t>(m_tabView.size()))
        return;
    if (controlHeld && m_taggedBox != nullptr && m_taggedBox->inspectorView() != nullptr)
        m_taggedBox->inspectorView()->collapseAllExcept(*m_taggedBox);
    const std::string& label = m_tabView[static_cast<std::size_t>(tab)];
    // Labels are compared, not indices, so a second tab with the same label counts as the tab
    // shown.
    if (label == m_tabView[static_cast<std::size_t>(m_selected)]) {
        // The tab shown toggles its box.
        if (m_taggedBox != nullptr) {
            // Read before the change: a hidden box gives true, which opens it.
            m_toggleOn = m_taggedBox->isHidden();
            m_taggedBox->showHideTab(m_toggleOn);
        }
    } else {
        m_selected = tab;
        if (m_taggedBox != nullptr && m_taggedBox->isHidden()) {
            m_toggleOn = true;
            m_taggedBox->showHideTab(true);
        }
    }
    if (m_actions == nullptr)
        return;
    if (label == "Delete Page")
        m_actions->setDeletePage();
    else if (label == "Info")
        m_actions->findNextImage();
    else if (label == "Beams")
        m_actions->loadNextBeam();
}

}  // namespace tessarel
