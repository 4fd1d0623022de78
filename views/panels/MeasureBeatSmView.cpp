#include "views/panels/MeasureBeatSmView.h"

#include "views/panels/CounterArtwork.h"

namespace tessarel {
namespace {

const CounterArtwork& smallMeasureArtwork()
{
    static const CounterArtwork artwork(12, {8, 3, 3, 3, 6, 8, 8, 14});
    return artwork;
}

}  // namespace

MeasureBeatSmView::MeasureBeatSmView(QWidget* parent)
    : MeasureBeatView(Layout {{0, 8, 16, 24, 32, 40, 48, 56, 64, 67}, 75, 12, true}, smallMeasureArtwork(), parent)
{
}

}  // namespace tessarel
