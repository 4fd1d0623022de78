/*
 * Builds the symbol panel by fixing the sign panel's family to Symbol.
 */
#include "views/panels/SymbolPanel.h"

#include <utility>

namespace tessarel {

SymbolPanel::SymbolPanel(Handlers handlers, QWidget* parent)
    : SignPanel(Family::Symbol, std::move(handlers), parent)
{
}

}  // namespace tessarel
