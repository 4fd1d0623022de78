/*
 * Gives CounterView the positions and pictures for a 77 by 12 readout; the artwork is static
 * because the view keeps a reference.
 */
#include "views/panels/CounterSmView.h"

#include "views/panels/CounterArtwork.h"

namespace tessarel {
namespace {

const CounterArtwork& smallTimeArtwork()
{
    static const CounterArtwork artwork(12, {8, 3, 3, 3, 6, 8, 8, 14});
    return artwork;
}

}  // namespace

CounterSmView::CounterSmView(QWidget* parent)
    : CounterView(Layout {{14, 22, 25, 33, 41, 44, 52, 60, 63, 71}, 0, 77, 12}, smallTimeArtwork(), parent)
{
}

}  // namespace tessarel
