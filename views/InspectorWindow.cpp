#include "views/InspectorWindow.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "settings/InspectorPanes.h"

namespace tessarel {

InspectorWindow::InspectorWindow(
    const QString& title, const std::vector<QString>& paneTitles, InspectorPanes& panes, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_state(panes)
{
    setWindowTitle(title);
    // The collapsible boxes sit on the program's light grey (0.9).
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    setPalette(shade);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    const int count = std::min(static_cast<int>(paneTitles.size()), panes.paneCount());
    for (int index = 0; index < count; ++index) {
        Pane pane;
        pane.frame = new QWidget(this);
        pane.layout = new QVBoxLayout(pane.frame);
        pane.layout->setContentsMargins(0, 0, 0, 0);
        pane.layout->setSpacing(0);
        pane.title = new QToolButton(pane.frame);
        pane.title->setText(paneTitles[static_cast<std::size_t>(index)]);
        pane.title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        pane.title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pane.title->setAutoRaise(true);
        pane.layout->addWidget(pane.title);
        pane.content = new QWidget(pane.frame);
        pane.layout->addWidget(pane.content);
        connect(pane.title, &QToolButton::clicked, this, [this, index] { toggleFold(index); });
        column->addWidget(pane.frame);
        m_panes.push_back(pane);
    }
    column->addStretch(1);
    syncFromPanes();
}

void InspectorWindow::setPaneContent(int index, QWidget* content)
{
    if (index < 0 || index >= paneCount() || content == nullptr)
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    pane.layout->replaceWidget(pane.content, content);
    delete pane.content;
    content->setParent(pane.frame);
    pane.content = content;
    syncFromPanes();
}

QWidget* InspectorWindow::paneContent(int index) const
{
    return index >= 0 && index < paneCount() ? m_panes[static_cast<std::size_t>(index)].content : nullptr;
}

void InspectorWindow::syncFromPanes()
{
    for (int index = 0; index < paneCount(); ++index) {
        const Pane& pane = m_panes[static_cast<std::size_t>(index)];
        const bool folded = m_state.isFolded(index);
        pane.frame->setVisible(m_state.isListed(index));
        pane.content->setVisible(!folded);
        pane.title->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    }
    adjustSize();
}

bool InspectorWindow::isPaneShown(int index) const
{
    return index >= 0 && index < paneCount() && !m_panes[static_cast<std::size_t>(index)].frame->isHidden();
}

bool InspectorWindow::isPaneFolded(int index) const
{
    return index >= 0 && index < paneCount() && m_panes[static_cast<std::size_t>(index)].content->isHidden();
}

void InspectorWindow::toggleFold(int index)
{
    if (!m_state.isListed(index))
        return;
    m_state.setFolded(index, !m_state.isFolded(index));
    syncFromPanes();
}

QToolButton* InspectorWindow::titleBar(int index) const
{
    return index >= 0 && index < paneCount() ? m_panes[static_cast<std::size_t>(index)].title : nullptr;
}

}  // namespace tessarel
