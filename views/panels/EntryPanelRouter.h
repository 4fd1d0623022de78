#pragma once

#include <functional>

#include "interaction/keys/EntryPanelKeys.h"

namespace tessarel {

class AncientPanel;
class CypherPanel;

// The program's numbered and early-notation panels as the score's key
// handler sees them. The panels are made on their first showing, so each is
// asked for when a key comes; one not made yet counts as hidden and takes no
// typed command.
class EntryPanelRouter : public EntryPanelKeys {
public:
    using CypherPanelOf = std::function<CypherPanel*()>;
    using AncientPanelOf = std::function<AncientPanel*()>;

    EntryPanelRouter(CypherPanelOf cypherPanel, AncientPanelOf ancientPanel);

    bool cypherPanelVisible() const override;
    bool ancientPanelVisible() const override;
    void cypherKeyStroke(char16_t key) override;
    void ancientKeyStroke(char16_t key) override;
    void passMessage(std::string_view command) override;

private:
    CypherPanelOf m_cypherPanel;
    AncientPanelOf m_ancientPanel;
};

}  // namespace tessarel
