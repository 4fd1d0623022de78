/*
 * Builds a SignPanel fixed to the Fermata family and passes the handlers on to it.
 */
#include "views/panels/FermataPanel.h"

#include <utility>

namespace tessarel {

FermataPanel::FermataPanel(Handlers handlers, QWidget* parent)
    : SignPanel(Family::Fermata, std::move(handlers), parent)
{
}

}  // namespace tessarel
