#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

class TaggedBox;

// What a tab of the inspector asks of the application controller when it is
// chosen: "Delete Page" fills the page-deletion pane, "Info" shows the next
// selected object, "Beams" the next beam.
class InspectorTabActions {
public:
    virtual ~InspectorTabActions() = default;
    virtual void setDeletePage() = 0;
    virtual void findNextImage() = 0;
    virtual void loadNextBeam() = 0;
};

// The tab strip of an inspector box, without the toolkit: a row of tabs
// (tabMatrix) switching a tab view (tabView), and the collapse toggle of the
// box it belongs to. Clicking the tab shown collapses or opens the box;
// another tab of a collapsed box opens it.
class TabControlView {
public:
    static constexpr const char* tabFontName = "Helvetica";
    static constexpr float tabFontSize = 10.0f;

    // The tab labels in order; without tabs there is no tab view and the
    // strip does nothing.
    void setTabs(std::vector<std::string> labels) { m_tabView = std::move(labels); }
    const std::vector<std::string>& tabView() const { return m_tabView; }
    int32_t selectedTab() const { return m_selected; }
    // Shows a tab without the click's consequences (a pane coming into view
    // starts at its first tab); tabs outside the strip are ignored.
    void selectTab(int32_t tab)
    {
        if (tab >= 0 && tab < static_cast<int32_t>(m_tabView.size()))
            m_selected = tab;
    }
    void setTaggedBox(TaggedBox* box) { m_taggedBox = box; }
    TaggedBox* taggedBox() const { return m_taggedBox; }
    void setActions(InspectorTabActions* actions) { m_actions = actions; }

    bool toggleButton() const { return m_toggleOn; }
    void setToggleButton(bool on) { m_toggleOn = on; }

    // The tab matrix's action: tab i was clicked, with the Control key held
    // or not.
    void changeTabView(int32_t tab, bool controlHeld);

private:
    std::vector<std::string> m_tabView;
    int32_t m_selected = 0;
    TaggedBox* m_taggedBox = nullptr;
    InspectorTabActions* m_actions = nullptr;
    bool m_toggleOn = true;
};

}  // namespace tessarel
