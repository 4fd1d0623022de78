#include "views/panels/MeasureBeatView.h"

#include <QPainter>

#include "views/panels/CounterArtwork.h"

namespace tessarel {
namespace {

const CounterArtwork& largeMeasureArtwork()
{
    static const CounterArtwork artwork(16, {10, 4, 4, 4, 8, 16, 12, 14});
    return artwork;
}

}  // namespace

MeasureBeatView::MeasureBeatView(QWidget* parent)
    : MeasureBeatView(Layout {{0, 16, 26, 36, 46, 56, 68, 78, 88, 92}, 102, 16, false}, largeMeasureArtwork(), parent)
{
}

MeasureBeatView::MeasureBeatView(const Layout& layout, const CounterArtwork& artwork, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
    , m_artwork(artwork)
{
    setFixedSize(m_layout.width, m_layout.height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Measure and beat"));
}

QSize MeasureBeatView::minimumSizeHint() const
{
    return {m_layout.width, m_layout.height};
}

void MeasureBeatView::setPerfMap(std::shared_ptr<const MeasureBeatCounter::PerformanceMap> map)
{
    m_counter.setPerfMap(std::move(map));
}

void MeasureBeatView::calcMeasureBeatFromInScore(const ScoreView& score, double position)
{
    if (m_counter.calcMeasureBeatFromInScore(score, position))
        update();
}

void MeasureBeatView::setFloatBeatInScore(const ScoreView& score, double position)
{
    if (m_counter.setFloatBeatInScore(score, position))
        redrawAfterSetting();
}

void MeasureBeatView::setMeasureAndBeat(float value)
{
    m_counter.setMeasureAndBeat(value);
    redrawAfterSetting();
}

void MeasureBeatView::setMeasureBeat(int32_t measure, float beat)
{
    m_counter.setMeasureBeat(measure, beat);
    repaint();
}

void MeasureBeatView::redrawAfterSetting()
{
    if (m_layout.redrawAtOnce)
        repaint();
    else
        update();
}

QString MeasureBeatView::text() const
{
    return QString::fromStdString(m_counter.text());
}

void MeasureBeatView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const MeasureBeatCounter::Cells cells = m_counter.cells();
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        painter.drawImage(m_layout.x[cell], 0, m_artwork.image(cells[cell]));
}

}  // namespace tessarel
