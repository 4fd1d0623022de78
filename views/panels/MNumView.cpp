/*
 * Draws a sample measure number from the values last handed to drawMNumber. Painting combines
 * those values with the sizes from above(), below() and ownFontSize() and passes them to
 * MeasureNumberPreview, using the caller's drawer or one made on demand.
 */
#include "views/panels/MNumView.h"

#include <QPainter>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtPainterCanvas.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

MNumView::MNumView(QWidget* parent, Drawer* drawer)
    : QWidget(parent)
    , m_drawer(drawer)
{
    setFixedSize(sizeHint());
}

MNumView::~MNumView() = default;

Drawer& MNumView::drawer()
{
    if (m_drawer != nullptr)
        return *m_drawer;
    // Made on first use and kept for later paints. The font finder comes first because the drawer
    // is built on it.
    if (!m_ownDrawer) {
        m_ownFonts = std::make_unique<FontFinder>(FontManager::shared());
        m_ownDrawer = std::make_unique<Drawer>(*m_ownFonts);
    }
    return *m_ownDrawer;
}

void MNumView::drawMNumber(const Values& values, const QFont& numberFont)
{
    m_values = values;
    m_numberFont = QtFontPanel::choiceOf(numberFont);
    // At once, so the sample never shows a choice the controls no longer hold.
    if (isVisible())
        repaint();
    else
        update();
}

// Copies the plain choices, but takes above, below and the font size from the view's own methods
// instead of m_values.
MeasureNumberPreview::Values MNumView::previewValues() const
{
    MeasureNumberPreview::Values values;
    values.style = m_values.style;
    values.distance = m_values.distance;
    values.location = m_values.location;
    values.which = m_values.which;
    values.hOffset = m_values.hOffset;
    values.numberType = m_values.numberType;
    values.above = above();
    values.below = below();
    values.ownFontSize = ownFontSize();
    return values;
}

void MNumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    MeasureNumberPreview::draw(drawer(), canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())},
        previewValues(), m_numberFont);
}

}  // namespace tessarel
