#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "interaction/window/TabControlView.h"
#include "interaction/window/TaggedBox.h"

class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tessarel {

// A collapsible box of an inspector pane on screen: a title row with the tab
// strip (tabMatrix) and the collapse toggle, over the pages the tabs switch
// (tabView). Clicking the tab shown, or the toggle, folds the box to its
// 22-point title row or opens it again; another tab of a folded box opens it;
// Control-click folds every other box of the inspector. The rules are the
// toolkit-free TaggedBox and TabControlView it holds; this shows them.
class TaggedBoxView : public QWidget {
    Q_OBJECT
public:
    // The grey every inspector box is painted in (0.9, 0.9, 0.9).
    static QColor backgroundColor();

    TaggedBoxView(long tag, QWidget* parent = nullptr);

    // Appends a tab and the page it shows.
    void addTab(const QString& label, QWidget* page);
    // Takes its open height from the laid-out pages (awakeFromNib): the
    // collapse height is that height less the title row.
    void awakeFromNib();

    TaggedBox& box() { return m_box; }
    const TaggedBox& box() const { return m_box; }
    TabControlView& tabControl() { return m_tabControl; }
    long tag() const { return m_box.tag(); }
    bool isHidden() const { return m_box.isHidden(); }
    double collapseHeight() const { return m_box.collapseHeight(); }
    QTabBar* tabMatrix() const { return m_tabMatrix; }
    QStackedWidget* tabView() const { return m_tabView; }
    QToolButton* toggleButton() const { return m_toggleButton; }

    // The tab strip's action: tab i clicked, with Control held or not.
    void changeTabView(int tab, bool controlHeld);
    // The toggle's action.
    void showHideTab(bool toggleOn);
    // From the inspector: fold or open; the toggle follows. The height
    // removed (negative when added).
    double performHide();
    double performShow();

    // Follows the rules' frame and toggle after any of the above.
    void syncFromRules();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TaggedBox m_box;
    TabControlView m_tabControl;
    std::vector<std::string> m_labels;
    QTabBar* m_tabMatrix = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QToolButton* m_toggleButton = nullptr;
};

}  // namespace tessarel
