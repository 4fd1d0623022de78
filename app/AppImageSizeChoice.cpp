/*
 * Records the chosen point size in the entry state, then activates the main window.
 */
#include "app/AppImageSizeChoice.h"

#include "app/Controller.h"
#include "app/EntryStateActions.h"

namespace tessarel {

void AppImageSizeChoice::chooseImageSize(float points)
{
    m_controller.entryState().setCurrentPointSize(points);
    m_controller.activateMainWindow();
}

}  // namespace tessarel
