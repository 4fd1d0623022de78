/*
 * Collapses and opens a box by taking one fixed amount off its frame height or adding it back,
 * then tells the inspector. The two showHide methods follow a toggle already set, while
 * performHide and performShow also set the tab strip's toggle themselves.
 */
#include "interaction/window/TaggedBox.h"

#include "interaction/window/TabControlView.h"

namespace tessarel {

void TaggedBox::awakeFromNib(const Rect& frame)
{
    m_frame = frame;
    // A 122-point box gives 100, so hiding it leaves the 22-point title.
    m_collapseHeight = frame.height - titleHeight;
}

void TaggedBox::resize(double change)
{
    m_frame.height += change;
}

// The height changes on each call whatever m_isHidden holds, so toggleOn must differ from the
// present state.
void TaggedBox::showHideTab(bool toggleOn)
{
    const double h = m_collapseHeight;
    resize(toggleOn ? h : -h);
    m_isHidden = !toggleOn;
    if (m_inspectorView != nullptr)
        m_inspectorView->viewDidCollapse(*this, toggleOn ? -h : h);
}

void TaggedBox::showHideTabNoUpdate(bool toggleOn)
{
    const double h = m_collapseHeight;
    resize(toggleOn ? h : -h);
    m_isHidden = !toggleOn;
    if (m_inspectorView != nullptr)
        m_inspectorView->viewDidCollapse(*this, 0.0, toggleOn ? -h : h);
}

double TaggedBox::performHide()
{
    const double h = m_collapseHeight;
    resize(-h);
    m_isHidden = true;
    if (m_inspectorView != nullptr)
        m_inspectorView->viewDidCollapse(*this, 0.0, h);
    if (m_tabControl != nullptr)
        m_tabControl->setToggleButton(false);
    return h;
}

double TaggedBox::performShow()
{
    const double h = m_collapseHeight;
    resize(h);
    m_isHidden = false;
    if (m_inspectorView != nullptr)
        m_inspectorView->viewDidCollapse(*this, 0.0, -h);
    if (m_tabControl != nullptr)
        m_tabControl->setToggleButton(true);
    return -h;
}

}  // namespace tessarel
