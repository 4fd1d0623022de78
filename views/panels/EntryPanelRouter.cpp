/*
 * Passes key strokes and typed commands on to two panels, asking a getter for the panel on each
 * call so that no panel pointer is kept between calls. The visibility queries use the same getters
 * and change nothing. An empty getter or a null panel makes a query answer false and a stroke or
 * command do nothing.
 */
#include "views/panels/EntryPanelRouter.h"

#include <utility>

#include "views/panels/AncientPanel.h"
#include "views/panels/CypherPanel.h"

namespace tessarel {

EntryPanelRouter::EntryPanelRouter(CypherPanelOf cypherPanel, AncientPanelOf ancientPanel)
    : m_cypherPanel(std::move(cypherPanel))
    , m_ancientPanel(std::move(ancientPanel))
{
}

bool EntryPanelRouter::cypherPanelVisible() const
{
    const CypherPanel* panel = m_cypherPanel ? m_cypherPanel() : nullptr;
    return panel != nullptr && panel->isVisible();
}

bool EntryPanelRouter::ancientPanelVisible() const
{
    const AncientPanel* panel = m_ancientPanel ? m_ancientPanel() : nullptr;
    return panel != nullptr && panel->isVisible();
}

void EntryPanelRouter::cypherKeyStroke(char16_t key)
{
    // Visibility is not tested here: a hidden panel that exists still gets the stroke.
    if (CypherPanel* panel = m_cypherPanel ? m_cypherPanel() : nullptr)
        panel->passKeyStroke(key);
}

void EntryPanelRouter::ancientKeyStroke(char16_t key)
{
    if (AncientPanel* panel = m_ancientPanel ? m_ancientPanel() : nullptr)
        panel->passKeyStroke(key);
}

void EntryPanelRouter::passMessage(std::string_view command)
{
    // The numbered panel follows the typed duration whether it shows or not.
    if (CypherPanel* panel = m_cypherPanel ? m_cypherPanel() : nullptr)
        panel->passMessage(command);
}

}  // namespace tessarel
