#pragma once

#include <vector>

#include "settings/InspectorPresets.h"

namespace tessarel {

// The toolkit-free state of an inspector's pane column: which panes (tags 0 up) it
// lists and which of those are folded. The inspector window shows it; presets and the
// saved pane masks read and set it through InspectorPaneView.
class InspectorPanes : public InspectorPaneView {
public:
    // A column of `paneCount` panes, tagged 0 to paneCount - 1, none listed.
    explicit InspectorPanes(int paneCount);

    int paneCount() const { return static_cast<int>(m_panes.size()); }
    // Tags outside the column answer false and are ignored.
    bool isListed(int tag) const;
    bool isFolded(int tag) const;
    void setListed(int tag, bool listed);
    // Folding concerns listed panes only; a pane keeps its folding while unlisted.
    void setFolded(int tag, bool folded);

    void calcViews(int& listed, int& hidden) const override;
    void configureViews(int mask, int paneCount) override;

private:
    struct Pane {
        bool listed = false;
        bool folded = false;
    };
    std::vector<Pane> m_panes;
};

} // namespace tessarel
