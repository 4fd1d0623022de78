/*
 * Shows a foldable box whose state lives in a TaggedBox and a TabControlView. Clicks and the
 * inspector's calls change those two first, and syncFromRules then copies the outcome to the tab
 * bar, pages, toggle and fixed height. Tabs should be added before awakeFromNib, which measures
 * the pages to give the box its open frame.
 */
#include "views/panels/TaggedBoxView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessarel {

QColor TaggedBoxView::backgroundColor()
{
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
}

TaggedBoxView::TaggedBoxView(long tag, QWidget* parent)
    : QWidget(parent)
{
    m_box.setTag(tag);
    // The two are linked by address in both directions; as members of this view they last equally
    // long.
    m_box.setTabControl(&m_tabControl);
    m_tabControl.setTaggedBox(&m_box);
    setObjectName(QString("taggedBox%1").arg(tag));

    m_tabMatrix = new QTabBar;
    m_tabMatrix->setObjectName("tabMatrix");
    m_tabMatrix->setDrawBase(false);
    m_tabMatrix->setExpanding(false);
    m_tabMatrix->setFont(QFont(TabControlView::tabFontName, static_cast<int>(TabControlView::tabFontSize)));
    // The rules decide what a click means, the shown tab's click included,
    // so the bar's own switching is taken over.
    m_tabMatrix->installEventFilter(this);
    // The strip fits the title row a folded box keeps.
    m_tabMatrix->setFixedHeight(static_cast<int>(TaggedBox::titleHeight));
    m_tabMatrix->setStyleSheet("QTabBar::tab { height: 18px; padding: 0 8px; }");
    m_toggleButton = new QToolButton;
    m_toggleButton->setObjectName("toggleButton");
    m_toggleButton->setCheckable(true);
    // Set before the signal is connected, so the starting state does not run showHideTab.
    m_toggleButton->setChecked(true);
    m_toggleButton->setAutoRaise(true);
    m_toggleButton->setArrowType(Qt::DownArrow);
    m_toggleButton->setFixedSize(18, 18);
    connect(m_toggleButton, &QToolButton::toggled, this, [this](bool on) { showHideTab(on); });
    m_tabView = new QStackedWidget;
    m_tabView->setObjectName("tabView");

    auto* title = new QHBoxLayout;
    title->setContentsMargins(2, 0, 2, 0);
    title->setSpacing(2);
    title->addWidget(m_toggleButton);
    title->addWidget(m_tabMatrix, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(title);
    column->addWidget(m_tabView, 1);
}

// One selected index drives both the bar and the page stack in syncFromRules, so label, tab and
// page are appended together to keep their positions equal.
void TaggedBoxView::addTab(const QString& label, QWidget* page)
{
    m_labels.push_back(label.toStdString());
    m_tabControl.setTabs(m_labels);
    m_tabMatrix->addTab(label);
    m_tabView->addWidget(page);
}

void TaggedBoxView::awakeFromNib()
{
    const QSize open = sizeHint();
    m_box.awakeFromNib({0.0, 0.0, static_cast<double>(open.width()), static_cast<double>(open.height())});
    syncFromRules();
}

// Until the frame has a height, the height is measured as the title row plus the tallest page:
// with a 22-point title and pages of 80 and 120 it is 142. After that the frame's own height is
// used, so a folded box asks for its folded size.
QSize TaggedBoxView::sizeHint() const
{
    int pages = 0;
    for (int index = 0; index < m_tabView->count(); ++index) {
        const QWidget* page = m_tabView->widget(index);
        pages = std::max({pages, page->sizeHint().height(), page->minimumHeight()});
    }
    // The 24 equals the toggle's 18, the two side margins of 2 and the spacing of 2 in the title
    // row.
    const int width = std::max(m_tabView->sizeHint().width(), m_tabMatrix->sizeHint().width() + 24);
    if (m_box.frame().height > 0.0)
        return {width, static_cast<int>(m_box.frame().height)};
    return {width, static_cast<int>(TaggedBox::titleHeight) + pages};
}

void TaggedBoxView::changeTabView(int tab, bool controlHeld)
{
    m_tabControl.changeTabView(tab, controlHeld);
    syncFromRules();
}

void TaggedBoxView::showHideTab(bool toggleOn)
{
    // Checked means open, so a request that matches the box's present state is dropped before it
    // reaches the rules.
    if (toggleOn == !m_box.isHidden())
        return;
    m_tabControl.setToggleButton(toggleOn);
    m_box.showHideTab(toggleOn);
    syncFromRules();
}

double TaggedBoxView::performHide()
{
    const double removed = m_box.performHide();
    syncFromRules();
    return removed;
}

double TaggedBoxView::performShow()
{
    const double removed = m_box.performShow();
    syncFromRules();
    return removed;
}

void TaggedBoxView::syncFromRules()
{
    // With signals blocked, setting the toggle and the current tab only shows the state and does
    // not start another action.
    const QSignalBlocker blockToggle(m_toggleButton);
    const QSignalBlocker blockTabs(m_tabMatrix);
    m_toggleButton->setChecked(!m_box.isHidden());
    m_toggleButton->setArrowType(m_box.isHidden() ? Qt::RightArrow : Qt::DownArrow);
    m_tabMatrix->setCurrentIndex(m_tabControl.selectedTab());
    m_tabView->setCurrentIndex(m_tabControl.selectedTab());
    m_tabView->setVisible(!m_box.isHidden());
    // The fixed height is what folds the box on screen; updateGeometry then tells the parent's
    // layout that the size has changed.
    setFixedHeight(static_cast<int>(m_box.frame().height));
    updateGeometry();
}

bool TaggedBoxView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabMatrix && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int tab = m_tabMatrix->tabAt(press->position().toPoint());
        if (tab >= 0)
            changeTabView(tab, (press->modifiers() & Qt::ControlModifier) != 0);
        // The press is consumed even where tabAt finds no tab and gives -1.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TaggedBoxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    painter.setPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    // A one-pixel outline is drawn at the rectangle's far edges, so one is taken off to keep the
    // right and bottom lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tessarel
