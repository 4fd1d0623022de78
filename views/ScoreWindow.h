#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QMargins>

#include "platform/graphics/Geometry.h"

class QActionGroup;
class QKeyEvent;
class QDoubleSpinBox;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;

namespace tessarel {

class Drawer;
class KeyboardEntry;
class PageDisplay;
class PageView;
class ScoreView;
class ScoreWindowControlsBar;
class ScoreWindowDrawers;
class ScoreWindowFollowing;
class ScoreWindowTransport;
class RBMeteringView;
class JumpView;
class ModePaletteView;
class ScoreTempViews;
class SmartSlider;
class WindowToolbar;

// A score's window: its pages in a scroll view, titled by the score's name and
// page. The window shows what the score's page display says and asks its
// owner before it closes.
class ScoreWindow : public QMainWindow {
    Q_OBJECT
public:
    // The size a window asks for: the page at 100 % with room for the menus and
    // the scroll bars.
    static constexpr QSize preferredSize {720, 900};
    // Room left around a window for the frame the window manager draws: borders
    // and the title bar.
    static constexpr QMargins frameAllowance {8, 40, 8, 8};

    explicit ScoreWindow(QWidget* parent = nullptr);
    ~ScoreWindow() override;

    PageView* pageView() const { return m_pageView; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

    // The window's first geometry on a screen whose free area (less panels and
    // docks) is available: the preferred size as far as it fits with its frame,
    // centred in the free area. What does not fit is reached by scrolling.
    static QRect initialGeometry(const QRect& available);

    // The score shown (null for none) with its display.
    void setScoreDocument(ScoreView* score, PageDisplay* display, Drawer* drawer);
    ScoreView* score() const { return m_score; }
    PageDisplay* display() const { return m_display; }

    // After anything changed the score, its page, scale or display mode: the
    // title, the tool shown with its palette, the size of the pages and what
    // was marked for redrawing.
    void refresh();
    void setTitle();

    // Navigation and view commands; each refreshes the window.
    void showPage(int page);
    void nextPage();
    void previousPage();
    void setScale(float scale);
    void setMultiPage(bool on);

    // A frame kept from an earlier run; one of ten points or less a side is
    // ignored.
    void positionWindow(const QRect& frame);

    // The pages as the display shows them now (after a change of mode).
    void setDocumentView();
    // After the page size changed: title, pages and the current page in view.
    void updateWindow();

    // The copies of an unsaved score into the autosave folder, at the
    // preferences' interval while a score is shown.
    void startAutoSave();
    void stopAutoSave();
    bool autoSaveRunning() const;
    int autoSaveIntervalMs() const;
    // One tick: a copy when the score changed since the last one.
    bool autosave();
    // Who writes a copy that is due (the application, which knows whether
    // autosave is on and tells a failed write); a copy straight into the
    // autosave folder without it.
    void setAutoSaveWriter(std::function<bool(ScoreView&)> writer) { m_autoSaveWriter = std::move(writer); }

    // The part of the pages in view, in the display's pixels.
    QRect visibleViewRect() const;

    // ---- Toolbar ----
    // The "Tools" item: one checkable entry per tool mode, its tag the mode.
    QToolBar* toolsBar() const { return m_toolsBar; }
    QActionGroup* toolActions() const { return m_toolActions; }
    // The toolbar's rules for the score shown; null without a score.
    WindowToolbar* toolbar() const { return m_toolbar.get(); }
    // The tool entry's action: changes the score's tool mode.
    void setTool(int mode);
    // The page, measure and common-function items (each a tool bar named by
    // its item identifier) with the page and measure fields; an entry is
    // enabled only when the score's toolbar can run its action.
    QToolBar* controlBar(const QString& identifier) const;
    QSpinBox* pageField() const;
    QSpinBox* measureField() const;
    QDoubleSpinBox* beatField() const;
    QSpinBox* staffField() const;
    // The page controls' measure jump grid and page slider.
    JumpView* jumpView() const { return m_jumpView; }
    SmartSlider* pageSlider() const { return m_pageSlider; }
    // An item entry's action run on the score, then the window brought up to date.
    void performToolbarAction(std::string_view action, int tag);
    // The fields show the current page and measure; the entries their state.
    void updateControlBars();

    // Asked before the window closes; false keeps it open.
    void setCloseHandler(std::function<bool(ScoreWindow&)> handler) { m_closeHandler = std::move(handler); }

    // Music typed on the keyboard: the score's key rules, cursor and command.
    // Null while no score is shown.
    KeyboardEntry* keyboardEntry() const { return m_keyboardEntry.get(); }
    // One key typed on the pages; false when no score takes keys.
    bool typeKey(const QKeyEvent& event);
    // Home, End, Page Up and Page Down: with Shift they turn pages (first,
    // last, previous, next), without it they scroll the page in view, by the
    // visible height less 24 pixels of overlap for the page keys.
    void processHomeKey(char32_t key, bool shift);

    // The score's own controls: cursor position fields, tempo, entry toggles,
    // tuplet and note-value buttons.
    ScoreWindowControlsBar* controlsBar() const { return m_controlsBar; }
    // The controls show where the cursor stands now, and the command field
    // the typed command.
    void setAllControls();

    // The toolbar's "Command" item: the typed command as the keys build it.
    // Its text is the command: typed into after a click, it replaces the
    // command, and Return or Escape gives the keys back to the pages.
    QToolBar* commandBar() const { return m_commandBar; }
    QLineEdit* commandOutlet() const { return m_commandOutlet; }
    void showCommand();

    // What the window shows for other programs and for playback, and its
    // rulers; null while no score is shown.
    ScoreWindowFollowing* following() const { return m_following.get(); }
    // The drawers of the score's tempo and performance maps; null while no
    // score is shown.
    ScoreWindowDrawers* drawers() const { return m_drawers.get(); }

    // The window's transport buttons, its playback view and counters.
    ScoreWindowTransport* transport() const { return m_transport; }

    // The alternating status view: the entry palette (note values) in most
    // tool modes, the selection palette (accidentals) in the select modes,
    // the playback view while the score plays. Its rules for the score shown;
    // null without a score.
    ModePaletteView* tempView() const { return m_tempView; }
    ScoreTempViews* tempViews() const { return m_tempViews.get(); }

    // The output level meter at the end of the command bar: the score shown
    // drives it while it plays (startMeters, stopMeters).
    RBMeteringView* volumeMeter() const { return m_volumeMeter; }

    // Sound files the score was read without: once the window shows the
    // score, each is asked for (title and starting folder; the chosen path,
    // empty for Cancel). A file dialog unless told otherwise.
    using SoundFileAsker = std::function<std::string(const std::string& title, const std::string& folder)>;
    void setSoundFileAsker(SoundFileAsker asker) { m_soundFileAsker = std::move(asker); }
    // The asker windows made from now on start with (none: the file dialog).
    static void setDefaultSoundFileAsker(SoundFileAsker asker);
    // Asks for every missing sound file of the score shown; the number located.
    int askForMissingSoundFiles();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keys typed on the pages reach the score before the scroll view can take
    // the arrows and page keys for scrolling.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SoundFileAsker m_soundFileAsker;
    void scrolled();
    void bringCurrentPageIntoView();

    QScrollArea* m_scrollArea = nullptr;
    PageView* m_pageView = nullptr;
    ScoreView* m_score = nullptr;
    PageDisplay* m_display = nullptr;
    QTimer* m_autoSaveRef = nullptr;
    std::function<bool(ScoreWindow&)> m_closeHandler;
    std::function<bool(ScoreView&)> m_autoSaveWriter;
    QToolBar* m_commandBar = nullptr;
    QLineEdit* m_commandOutlet = nullptr;
    void buildCommandBar();
    void commandEdited(const QString& text);
    void givePageTheKeys();
    QToolBar* m_toolsBar = nullptr;
    QActionGroup* m_toolActions = nullptr;
    std::unique_ptr<WindowToolbar> m_toolbar;
    void buildToolsBar();
    void showToolMode();
    void buildControlBars();
    std::vector<QToolBar*> m_controlBars;
    std::unique_ptr<KeyboardEntry> m_keyboardEntry;
    ScoreWindowControlsBar* m_controlsBar = nullptr;
    // The window's visible area of the current page, in page points.
    Rect visiblePageRect() const;
    void scrollPageRectToVisible(const Rect& rect);
    std::unique_ptr<ScoreWindowFollowing> m_following;
    std::unique_ptr<ScoreWindowDrawers> m_drawers;
    ScoreWindowTransport* m_transport = nullptr;
    RBMeteringView* m_volumeMeter = nullptr;
    JumpView* m_jumpView = nullptr;
    QToolBar* m_tempViewBar = nullptr;
    ModePaletteView* m_tempView = nullptr;
    std::unique_ptr<ScoreTempViews> m_tempViews;
    const ScoreView* m_tempViewsScore = nullptr;
    void buildTempView();
    void loadTempViews();
    void showTempView(int palette);
    SmartSlider* m_pageSlider = nullptr;
    void buildJumpControls(QToolBar& bar);
    void jumpToMeasure(int32_t fieldMeasure);
};

}  // namespace tessarel
