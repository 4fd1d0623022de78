/*
 * Hands construction to MNumView, then sets its own object name.
 */
#include "views/panels/PrefMNumView.h"

namespace tessarel {

PrefMNumView::PrefMNumView(QWidget* parent, Drawer* drawer)
    : MNumView(parent, drawer)
{
    setObjectName("prefMNView");
}

}  // namespace tessarel
