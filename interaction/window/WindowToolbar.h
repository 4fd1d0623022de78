#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace tessarel {

class Navigation;
class PageDisplay;
class ScoreTempViews;
class ScoreView;

// The toolkit-free side of a score window's toolbar: which items it offers
// (identifiers as they are persisted with the toolbar configuration, sizes and
// text-only menus), the tool palette with its orders, the rules applied when
// the score's tool mode changes, and the scale controls.
class WindowToolbar {
public:
    struct MenuEntry {
        std::string_view title;
        std::string_view action;
        int32_t tag = 0;
    };
    struct Item {
        std::string_view identifier;
        std::string_view label;
        std::string_view paletteLabel;
        int32_t minWidth = 0;
        int32_t minHeight = 0;
        int32_t maxWidth = 0;
        int32_t maxHeight = 0;
        std::span<const MenuEntry> menu;
    };
    static constexpr int32_t paletteColumns = 27;
    static constexpr int32_t toolEntryCount = 25;
    static constexpr int32_t customScaleItem = 17;
    static constexpr float maxCustomScale = 10.0f;

    WindowToolbar(ScoreView& score, PageDisplay& display);

    // ---- Items ----
    static std::span<const std::string_view> defaultItemIdentifiers();
    static std::span<const std::string_view> allowedItemIdentifiers();
    // The item of an identifier; none for an identifier it does not know.
    static std::optional<Item> itemForIdentifier(std::string_view identifier);
    // The "Tools" menu: title, setTool:, the tool mode as tag.
    static std::span<const MenuEntry> toolEntries();

    // ---- Tool modes ----
    // Modes whose page texts are editable: 4, 6, 9 and every mode above 20.
    static bool isTextMode(int32_t mode);
    static bool isSelectMode(int32_t mode) { return mode == 2 || mode == 3; }
    // The palette's modes by column for the tool-order preference.
    static const std::array<int32_t, paletteColumns>& paletteOrder(int32_t toolOrder);
    // The palette image of a mode, empty for a mode without one.
    static std::string_view toolImage(int32_t mode);
    // Changes the score's tool mode with what goes with it: texts editable or
    // not, the selection and edit rectangles cleared when a select mode is
    // left or entered, the window's palette of the mode.
    void setWhatFlag(int32_t mode);
    // The window's alternating status view; none without a window.
    void setTempViews(ScoreTempViews* tempViews) { m_tempViews = tempViews; }
    // Nothing when the mode is the current one.
    void changeMode(int32_t mode);
    void changeWhatFlag(int32_t mode) { changeMode(mode); }
    // A control's selected tag as the tool mode.
    void setWhat(int32_t tag) { setWhatFlag(tag); }

    // ---- Tool palette ----
    // One cell of the palette: the mode it sets and the image it shows.
    struct PaletteCell {
        int32_t tag = -1;
        std::string_view image;
    };
    const std::array<PaletteCell, paletteColumns>& allTools() const { return m_allTools; }
    const std::array<int32_t, paletteColumns>& modeList() const { return m_modeList; }
    // The palette's columns in the order the tool-order setting chooses.
    void reorderPalette(int32_t toolOrder);
    // The cell of a column takes the mode as tag and, for a mode with an
    // image, that image (mode 20 has none: the cell keeps the one it has).
    void setToolImageAtWith(int32_t column, int32_t mode);
    // Told when the page texts become editable (true) or not (false).
    void setTextEditingHandler(std::function<void(bool)> handler) { m_textEditing = std::move(handler); }

    // ---- Scale ----
    // The scale-menu item t (17: the custom percentage / 100), at most 10;
    // answers the scale the display took.
    float setScale(int32_t tag, float customPercent);
    // 1 zooms in one item, other values out; nothing past either end.
    float zoom(int32_t direction);
    // The menu item showing a scale, 17 for a scale not in the menu.
    static int32_t alterScale(float scale);
    int32_t scaleItem() const { return m_scaleItem; }
    void setScaleItem(int32_t item) { m_scaleItem = item; }

    // ---- Hot buttons ----
    // Button n (0-3) alone on; other values leave all off.
    void setHotButton(int32_t n);
    const std::array<bool, 4>& hotButtons() const { return m_hotButtons; }

    // ---- Page, measure and playback items ----
    // Where the cursor goes; without one the measure, beat and staff items do nothing.
    void setNavigation(Navigation* navigation) { m_navigation = navigation; }
    // Actions handed on to the application (playback, slurs and ties, the
    // hot buttons, ...): answers whether it takes the action at all, and runs it.
    struct Forwarding {
        std::function<bool(std::string_view action)> takes;
        std::function<void(std::string_view action, int32_t tag)> perform;
    };
    void setForwarding(Forwarding forwarding) { m_forwarding = std::move(forwarding); }
    // A menu entry's action by its name ("nextPage:") with the entry's tag;
    // false when nothing here or in the application runs it.
    bool canPerform(std::string_view action) const;
    bool perform(std::string_view action, int32_t tag);
    // Every item can be added: the platform asks, the answer is yes.
    static bool validateToolbarItem(std::string_view identifier) { return !identifier.empty(); }

    // Pages: the page fields count from 1. -1 steps forward, anything else back.
    void scoreNextPage(int32_t direction);
    void nextPage(int32_t tag) { scoreNextPage(tag); }
    void setScorePage(int32_t page);
    void setThePage(int32_t fieldPage);
    void jumpToPage(int32_t fieldPage);
    // Measures: the field counts from 1; 0 or less is the first measure, one
    // past the score the last. The page holding it becomes current and the
    // cursor stands at its first beat.
    void setTheMeasure(int32_t fieldMeasure);
    void jumpMeasure(int32_t fieldMeasure) { setTheMeasure(fieldMeasure); }
    void setBeat(float fieldBeat);
    void setStaff(int32_t fieldStaff);
    void nextMeasure(int32_t tag);
    void nextBeat(int32_t tag);
    void nextStaff(int32_t tag);
    void stepBack();
    void setStemDir(int32_t tag);
    void toggleMultiPage(bool on);
    // The page and measure the fields show (from 1).
    int32_t pageField() const;
    int32_t measureField() const;
    // The beat and staff the fields show (from 1).
    float beatField() const;
    int32_t staffField() const;

private:
    ScoreView& m_score;
    PageDisplay& m_display;
    Navigation* m_navigation = nullptr;
    ScoreTempViews* m_tempViews = nullptr;
    Forwarding m_forwarding;
    std::array<int32_t, paletteColumns> m_modeList {};
    std::array<PaletteCell, paletteColumns> m_allTools {};
    std::function<void(bool)> m_textEditing;
    int32_t m_scaleItem = 6;
    std::array<bool, 4> m_hotButtons {};
};

}  // namespace tessarel
