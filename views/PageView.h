#pragma once

#include "interaction/tools/ControlPointDrag.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include "interaction/display/PageDrawingPass.h"

namespace tessarel {

class Chooser;
class Drawer;
class GuideRulers;
class InsertionCursor;
class PlaybackFollowing;
class RemoteDisplay;
class BPFMarkerDrag;
class LayoutButtonDrag;
class LMImage;
class LMText;
class PageTextEditor;
class VolumeSliderLayer;
class PageDisplay;
class PageTools;
class ScoreView;
class StepEntry;

// The pages of a score on screen: one canvas the size of what the display
// shows (the current page, or the strip of all pages side by side) inside a
// grey surround. A paint draws only the pages its exposed area meets, each
// through the page drawing pass with the exposed part as its update
// rectangle, so a strip of hundreds of pages costs what the window shows.
// Without a score it shows a blank page (612 x 792 points unless told).
class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 20;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The score to show, its display and the drawing service; null to show none.
    void setDocument(ScoreView* score, PageDisplay* display, Drawer* drawer);
    ScoreView* score() const { return m_score; }
    PageDisplay* display() const { return m_display; }

    void setPageSize(QSizeF points);
    // The current page's size in points.
    QSizeF pageSize() const;

    // The current page's rectangle in widget pixels, and any page's.
    QRect pageRect() const;
    QRect pageRectOf(int32_t page) const;

    // Takes the size the display asks for now (scale or mode changed).
    void refreshGeometry();
    // Schedules the redraw of what the score and its display marked.
    void redrawMarked();

    // The pages the last paint drew, first to last.
    const std::vector<int32_t>& lastPaintedPages() const { return m_lastPainted; }
    int32_t drawCounter() const { return m_pass.drawCounter(); }

    QSize sizeHint() const override;

    // ---- Mouse ----
    // The tools of the page last pressed on (made on the first press).
    PageTools* pageTools() const { return m_tools.get(); }
    // The grid the page tools snap to (the application's grid item); kept
    // for the tools made at the first click.
    void setGridOn(bool on);
    bool gridOn() const { return m_gridOn; }
    // What a note dragged or placed with the mouse sounds through: its pitch
    // at each change, silence at the release.
    void setSound(ControlPointDrag::Sound sound);
    // The object-entry engine the insert, text and drawing tools create
    // through, the score's insertion cursor the cursor tools place, and the
    // step entry that moves it past inserted notes; the window's keyboard
    // entry owns all three. Null for none: the tools then create and place
    // nothing.
    void setObjectEntry(Chooser* chooser, InsertionCursor* cursor, StepEntry* stepEntry);
    // A widget point as the page under it sees it: its page number and the
    // point in page points; false off every page.
    bool pagePointAt(QPointF widgetPoint, int32_t& page, Point& point) const;
    // A tracked point outside the area of the pages in view scrolls it into
    // view (the 10 x 10 square around it).
    void checkScroll(QPointF widgetPoint);

signals:
    // A press ended (a tool's release or a bar button): the cursor may stand
    // elsewhere now.
    void pressEnded();

public:
    // ---- Pop-up edit menus ----
    // The menu the score's edit menus show now, popped up beside the
    // selection; null while neither is shown.
    QMenu* editMenuPopup() const { return m_editPopup; }
    // Who runs the pop-up edit menus' items: the item's title and its
    // command, run as one named undo step as the menu bar's items are;
    // without one the command runs alone.
    using EditMenuRoute = std::function<void(const QString& title, const std::function<void()>& command)>;
    void setEditMenuRoute(EditMenuRoute route) { m_editMenuRoute = std::move(route); }
    // Shows what the score's edit menus say (after a gesture or a button):
    // a menu already up is moved and refilled, not made again.
    void showEditMenus();
    // After a zoom the menu shown places itself again beside its selection.
    void scaleEditMenu();

    // ---- What the drawing pass adds for the window ----
    // The remote highlights, playback's flash and the rulers' guide lines of
    // the score shown; null for none.
    void setOverlays(const RemoteDisplay* remote, PlaybackFollowing* playback, const GuideRulers* rulers);
    // The part of the current page in view, in page points (y upwards).
    Rect documentUnscaledVisibleRect() const;
    // While the rulers show, every move of the mouse over the pages (a button
    // down or not) reaches them, and leaving the pages too (inside false), so
    // their tracking lines follow; null stops it.
    using RulerTracking = std::function<void(QPointF widgetPoint, bool inside)>;
    void setRulerTracking(RulerTracking tracking);

    // ---- Drops ----
    // What the last drop had to say: the files it could not place and why;
    // empty when it placed everything. Shown to the user as well.
    const QString& lastDropMessage() const { return m_lastDropMessage; }
    // Drops a drag's data at a widget point as a drop of the toolkit would;
    // the number of objects placed.
    int dropMimeData(const QMimeData& data, QPointF widgetPoint);
    // Who opens score files dropped on the pages (with a score or none), as a
    // desktop's editors do; without one they are dropped as other files.
    using ScoreFileOpener = std::function<void(const std::vector<std::filesystem::path>&)>;
    void setScoreFileOpener(ScoreFileOpener opener) { m_scoreFileOpener = std::move(opener); }
    // The score files among a drag's files: .qv, .qvp, .musicxml, .mxl.
    static std::vector<std::filesystem::path> scoreFilesIn(const QMimeData& data);

    // ---- Typing into texts ----
    // Opens the rich-text editor over a text of a page (a text tool does so
    // for the text it makes); typing then goes into the text.
    void beginTextEditing(const std::shared_ptr<LMText>& text, int32_t page);
    // Ends the typing; an empty page text is removed.
    void endTextEditing();
    PageTextEditor* textEditor() const { return m_textEditor; }

    // ---- Sound-file volume sliders ----
    // The sliders of the sound-file boxes on the pages in view, laid over
    // them; each paint brings them to their boxes.
    VolumeSliderLayer* volumeSliders() const { return m_volumeSliders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void followMouse();
    void registerForDragging();
    // Opens the editor over the text a text tool's press or release just made.
    void openNewText(int32_t page);

    ScoreView* m_score = nullptr;
    PageDisplay* m_display = nullptr;
    Drawer* m_drawer = nullptr;
    QSizeF m_pageSize {612.0, 792.0};
    PageDrawingPass m_pass;
    std::vector<int32_t> m_lastPainted;
    bool m_gridOn = false;
    ControlPointDrag::Sound m_sound;
    std::unique_ptr<PageTools> m_tools;
    Chooser* m_chooser = nullptr;
    InsertionCursor* m_cursor = nullptr;
    StepEntry* m_stepEntry = nullptr;
    // The page a gesture began on: its points stay in that page's points.
    int32_t m_trackedPage = -1;
    // A press took the cursor bar by its grab box: the moves drag the bar.
    bool m_draggingBar = false;
    bool cursorBarPressed(int32_t page, Point point);
    // A press on a group or loop text's library button opens or closes its
    // editor window.
    bool libraryButtonPressed(int32_t page, Point point);
    // The tool the gesture runs, for the menu it pops up.
    int32_t m_trackedMode = 0;
    QPointer<QMenu> m_editPopup;
    EditMenuRoute m_editMenuRoute;
    void placeEditMenu(QMenu& popup);
    // A menu's size in the current page's points.
    Size pageSizeOf(const QMenu& popup) const;
    const RemoteDisplay* m_remote = nullptr;
    PlaybackFollowing* m_playback = nullptr;
    const GuideRulers* m_rulers = nullptr;
    RulerTracking m_rulerTracking;

    // ---- Layout-mode buttons ----
    // While the score is in layout mode its handles take the presses that land
    // on them, before any tool.
    // A press on a layout-mode button of the page: its drag or push runs
    // instead of the tools; false when the buttons leave the press to the page.
    bool layoutButtonPressed(int32_t page, Point point, uint32_t modifiers);
    // Over a button in layout mode the arrow shows, whatever the tool's cursor.
    void showLayoutButtonCursor(QPointF widgetPoint);
    std::unique_ptr<LayoutButtonDrag> m_buttonDrag;
    // Lock buttons and markers of break-point functions.
    std::unique_ptr<BPFMarkerDrag> m_bpfDrag;
    bool m_overLayoutButton = false;
    QCursor m_cursorBeforeButton;
    // Drops.
    QString m_lastDropMessage;
    ScoreFileOpener m_scoreFileOpener;
    VolumeSliderLayer* m_volumeSliders = nullptr;
    // The sliders of the boxes on the pages in view, placed over them.
    void placeVolumeSliders();
    // Typing into texts: the editor, and the object the entry held when the
    // last press began (a text tool's new text is the one held after it).
    PageTextEditor* m_textEditor = nullptr;
    std::weak_ptr<LMImage> m_imageAtPress;
};

}  // namespace tessarel
