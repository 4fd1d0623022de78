/*
 * Shows a time by copying ready-made cell pictures side by side. A setter passes the time to the
 * TimeCounter and requests a paint; paintEvent then asks the counter for its glyphs and the
 * artwork for their pictures. The artwork is held by reference and must outlive the view.
 */
#include "views/panels/CounterView.h"

#include <QPainter>

#include "views/panels/CounterArtwork.h"

namespace tessarel {
namespace {

const CounterArtwork& largeTimeArtwork()
{
    static const CounterArtwork artwork(16, {10, 4, 4, 4, 8, 16, 12, 14});
    return artwork;
}

}  // namespace

// Each position is the one before plus that cell's width: 62 + 10 = 72 for the last cell, whose 8
// units end at the view's width of 80.
CounterView::CounterView(QWidget* parent)
    : CounterView(Layout {{0, 10, 14, 24, 34, 38, 48, 58, 62, 72}, -1, 80, 16}, largeTimeArtwork(), parent)
{
}

CounterView::CounterView(const Layout& layout, const CounterArtwork& artwork, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
    , m_artwork(artwork)
{
    setFixedSize(m_layout.width, m_layout.height);
    // Every cell covers its part of the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Elapsed time"));
}

QSize CounterView::minimumSizeHint() const
{
    return {m_layout.width, m_layout.height};
}

void CounterView::setTime(int32_t hours, int32_t minutes, float seconds)
{
    m_counter.setTime(hours, minutes, seconds);
    update();
}

void CounterView::setSeconds(float seconds)
{
    m_counter.setSeconds(seconds);
    repaint();
}

void CounterView::setMinutes(int32_t minutes)
{
    m_counter.setMinutes(minutes);
    repaint();
}

QString CounterView::text() const
{
    return QString::fromStdString(m_counter.text());
}

void CounterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Zero is a real position, at the left edge, so only a negative value means no clock face.
    if (m_layout.clockFace >= 0)
        painter.drawImage(m_layout.clockFace, 0, m_artwork.image(CounterGlyph::sign(CounterGlyph::Kind::ClockFace)));
    const TimeCounter::Cells cells = m_counter.cells();
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        painter.drawImage(m_layout.x[cell], 0, m_artwork.image(cells[cell]));
}

}  // namespace tessarel
