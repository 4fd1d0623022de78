/*
 * Shows a wide palette through a narrower window by moving the palette's x. The scroll position
 * lives in m_rules; the widgets only mirror it. An arrow click changes the rules first, then
 * place() moves the palette and checkArrows() copies the new arrow states to the buttons, so that
 * order matters.
 */
#include "views/panels/ButtonView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace tessarel {

ButtonView::ButtonView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("toolButtonView");
    m_arrowLeft = new QToolButton;
    m_arrowLeft->setObjectName("arrowLeft");
    m_arrowLeft->setArrowType(Qt::LeftArrow);
    m_arrowRight = new QToolButton;
    m_arrowRight->setObjectName("arrowRight");
    m_arrowRight->setArrowType(Qt::RightArrow);
    // Both arrows repeat while held.
    for (QToolButton* arrow : {m_arrowLeft, m_arrowRight}) {
        arrow->setAutoRepeat(true);
        arrow->setAutoRaise(true);
    }
    connect(m_arrowLeft, &QToolButton::clicked, this, &ButtonView::shiftLeft);
    connect(m_arrowRight, &QToolButton::clicked, this, &ButtonView::shiftRight);
    m_window = new QWidget;
    // The palette becomes a child of this window, which clips whatever lies outside the visible
    // cells.
    m_window->setFixedWidth(static_cast<int>(visibleCells * ToolButtonView::cellWidth));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(m_arrowLeft);
    row->addWidget(m_window);
    row->addWidget(m_arrowRight);
    m_rules.checkArrows();
    checkArrows();
}

void ButtonView::setPalette(QWidget* palette)
{
    m_palette = palette;
    // Reparenting hands ownership to the window and hides the palette, hence the show() at the
    // end, once it has been placed.
    palette->setParent(m_window);
    m_window->setFixedHeight(palette->sizeHint().height());
    place();
    palette->show();
}

int ButtonView::paletteX() const
{
    return static_cast<int>(m_rules.paletteOffset());
}

void ButtonView::place()
{
    // The arrows can be clicked before a palette is set; the rules then move on alone and
    // setPalette() catches up through place().
    if (m_palette != nullptr)
        m_palette->setGeometry(paletteX(), 0, m_palette->sizeHint().width(), m_palette->sizeHint().height());
}

void ButtonView::shiftLeft()
{
    m_rules.shiftLeft();
    place();
    checkArrows();
    update();
}

void ButtonView::shiftRight()
{
    m_rules.shiftRight();
    place();
    checkArrows();
    update();
}

void ButtonView::checkArrows()
{
    m_rules.checkArrows();
    m_arrowLeft->setEnabled(m_rules.arrowLeft());
    m_arrowRight->setEnabled(m_rules.arrowRight());
}

void ButtonView::scrollToVisible(int position)
{
    m_rules.scrollToVisible(position);
    checkArrows();
}

void ButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::darkGray);
    // A one-pixel outline reaches one past the rectangle's width and height, so without the
    // reduction the right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tessarel
