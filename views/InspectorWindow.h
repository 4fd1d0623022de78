#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

#include "interaction/window/InspectorView.h"

class QAction;
class QMenu;
class QPropertyAnimation;
class QToolButton;
class QVBoxLayout;

namespace tessarel {

class InspectorPanes;
class TaggedBox;

// A floating inspector: a control strip over a column of collapsible panes.
// The strip's pop-up shows and hides panes (one check item each), its
// collapse button folds the window to the strip, its fold-all button folds
// every pane or opens again those that were open, and its home button puts
// the window at the screen's right edge. Each pane has a title bar whose
// arrow folds it to the bar. The column's arithmetic (where each pane
// stands, how tall the window is, its size limits) is the toolkit-free
// InspectorView's; this window only draws it, growing and shrinking with
// its top edge kept, animated where the column asks. Every change is
// written back to the pane state, so the masks saved at quit keep it.
class InspectorWindow : public QWidget, public InspectorWindowFrame {
    Q_OBJECT
public:
    static constexpr int stripHeight = 28;
    static constexpr int minimumPaneWidth = 240;

    InspectorWindow(const QString& title, const std::vector<QString>& paneTitles, InspectorPanes& panes,
        QWidget* parent = nullptr);
    ~InspectorWindow() override;

    // The pane's content, owned by the panel from now on (replacing any before).
    void setPaneContent(int index, QWidget* content);
    QWidget* paneContent(int index) const;
    // The panes shown and folded again from the state.
    void syncFromPanes();

    int paneCount() const { return static_cast<int>(m_panes.size()); }
    bool isPaneShown(int index) const;
    bool isPaneFolded(int index) const;
    // A click on the pane's title bar: folds or unfolds it.
    void toggleFold(int index);
    QToolButton* titleBar(int index) const;

    // ---- The control strip ----
    InspectorView& column() { return *m_column; }
    const InspectorView& column() const { return *m_column; }
    QToolButton* controlMenu() const { return m_controlMenu; }
    // Item 0 is the title, item k + 1 the pane loaded k-th.
    QAction* menuItem(int item) const;
    QToolButton* collapseButton() const { return m_collapseButton; }
    QToolButton* collapseAllButton() const { return m_collapseAllButton; }
    QToolButton* homeButton() const { return m_homeButton; }
    // The strip's actions, as its controls run them.
    void doClick(int item);
    void collapse(bool collapsed);
    void collapseAll(bool open);
    void goHome();

    // How long animated resizes take; 0 sets frames at once.
    void setAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }
    // Where the window is going: the end of a running resize, else its geometry.
    QRect targetGeometry() const;
    // A running resize ends at once where it was going.
    void finishResize();

    // ---- The window as the column moves and sizes it (y upwards) ----
    Rect frame() const override;
    void setFrame(const Rect& frame, bool animate) override;
    void setMaxSize(const Size& size) override;
    void setMinSize(const Size& size) override;
    Rect mainScreenFrame() const override;

private:
    struct Pane {
        QWidget* frame = nullptr;
        QToolButton* title = nullptr;
        QWidget* content = nullptr;
        QVBoxLayout* layout = nullptr;
        std::unique_ptr<TaggedBox> box;
    };
    // The column made again from the state, each pane measured anew.
    void rebuildColumn();
    // The panes placed where the column puts them, the strip's controls as
    // it says, and the state written back.
    void columnChanged();
    void placePanes();
    int paneWidth() const;
    // The height of the screen the y-upward frames are measured from.
    int screenTop() const;
    QRect toQt(const Rect& frame) const;
    // The column's size limits, widened to take in `size` (a frame it set).
    void applyLimits(const QSize& size);

    InspectorPanes& m_state;
    std::vector<Pane> m_panes;
    std::unique_ptr<InspectorView> m_column;
    QWidget* m_strip = nullptr;
    QWidget* m_columnArea = nullptr;
    QToolButton* m_controlMenu = nullptr;
    QMenu* m_menu = nullptr;
    std::vector<QAction*> m_menuItems;
    QToolButton* m_collapseButton = nullptr;
    QToolButton* m_collapseAllButton = nullptr;
    QToolButton* m_homeButton = nullptr;
    QPropertyAnimation* m_animation = nullptr;
    int m_animationDuration = 150;
    QSize m_maxSize {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QSize m_minSize {0, 0};
    bool m_updating = false;
};

}  // namespace tessarel
