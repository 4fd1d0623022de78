/*
 * Stacks foldable panes under a control strip in a tool window, and lets a column object,
 * m_column, work out the arrangement. A press on the strip, the menu or a title bar changes the
 * column or one of its boxes; columnChanged() then places the widgets, sets the menu ticks and
 * writes the result to the stored pane state, m_state. In the other direction syncFromPanes()
 * brings stored state into the column. The column measures y upwards and Qt downwards, so frame(),
 * setFrame() and placePanes() convert between them. While m_updating is set, frames are set
 * without animation and columnChanged() stores nothing.
 */
#include "views/InspectorWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "interaction/window/TaggedBox.h"
#include "settings/InspectorPanes.h"

namespace tessarel {

namespace {

QToolButton* inspectorWindowButton(QWidget* parent, const QString& text, const QString& tip, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // Leaves room for the strip layout's margins of 2 above and 2 below.
    button->setFixedHeight(InspectorWindow::stripHeight - 4);
    return button;
}

int inspectorWindowRound(double value)
{
    // Rounds to the nearest whole number, halves away from zero: 10.5 becomes 11.
    return static_cast<int>(std::lround(value));
}

}  // namespace

InspectorWindow::InspectorWindow(
    const QString& title, const std::vector<QString>& paneTitles, InspectorPanes& panes, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_state(panes)
{
    setWindowTitle(title);
    // The collapsible boxes sit on the program's light grey (0.9).
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    setPalette(shade);

    // The control strip: the pop-up of panes, the collapse, fold-all and home buttons.
    m_strip = new QWidget(this);
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setSpacing(4);
    m_controlMenu = inspectorWindowButton(m_strip, QStringLiteral("Panes"), QStringLiteral("Show or hide panes"), false);
    m_controlMenu->setObjectName(QStringLiteral("controlMenu"));
    m_controlMenu->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_controlMenu);
    QAction* heading = m_menu->addAction(QStringLiteral("Show Panes"));
    heading->setEnabled(false);
    // The heading takes entry 0, which is why the pane at index n is menu item n + 1 from here on.
    m_menuItems.push_back(heading);
    m_controlMenu->setMenu(m_menu);
    m_collapseButton = inspectorWindowButton(
        m_strip, QString(), QStringLiteral("Fold the window to this strip, or open it again"), true);
    m_collapseButton->setObjectName(QStringLiteral("collapseButton"));
    m_collapseButton->setArrowType(Qt::UpArrow);
    // The clicked signal comes from a press and not from setChecked(), so columnChanged() can
    // update the button without folding the window again.
    connect(m_collapseButton, &QToolButton::clicked, this, [this](bool on) { collapse(on); });
    m_collapseAllButton = inspectorWindowButton(
        m_strip, QStringLiteral("Fold All"), QStringLiteral("Fold every pane, or open those that were open"), true);
    m_collapseAllButton->setObjectName(QStringLiteral("collapseAll"));
    // Checked stands for open here, so the first press sends false and folds the panes.
    m_collapseAllButton->setChecked(true);
    connect(m_collapseAllButton, &QToolButton::clicked, this, [this](bool open) { collapseAll(open); });
    m_homeButton = inspectorWindowButton(
        m_strip, QStringLiteral("Home"), QStringLiteral("Put the window at the right edge of the screen"), false);
    m_homeButton->setObjectName(QStringLiteral("goHome"));
    connect(m_homeButton, &QToolButton::clicked, this, [this] { goHome(); });
    strip->addWidget(m_controlMenu);
    strip->addStretch(1);
    strip->addWidget(m_collapseAllButton);
    strip->addWidget(m_homeButton);
    strip->addWidget(m_collapseButton);

    m_columnArea = new QWidget(this);
    // A title without stored state, or state without a title, gets no pane.
    const int count = std::min(static_cast<int>(paneTitles.size()), panes.paneCount());
    for (int index = 0; index < count; ++index) {
        Pane pane;
        pane.frame = new QWidget(m_columnArea);
        pane.layout = new QVBoxLayout(pane.frame);
        pane.layout->setContentsMargins(0, 0, 0, 0);
        pane.layout->setSpacing(0);
        pane.title = new QToolButton(pane.frame);
        pane.title->setText(paneTitles[static_cast<std::size_t>(index)]);
        pane.title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        pane.title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pane.title->setFixedHeight(static_cast<int>(TaggedBox::titleHeight));
        pane.title->setAutoRaise(true);
        pane.layout->addWidget(pane.title);
        pane.content = new QWidget(pane.frame);
        pane.layout->addWidget(pane.content, 1);
        connect(pane.title, &QToolButton::clicked, this, [this, index] { toggleFold(index); });
        QAction* item = m_menu->addAction(paneTitles[static_cast<std::size_t>(index)]);
        item->setCheckable(true);
        // Steps over the heading: the first pane, index 0, is item 1.
        const int itemIndex = index + 1;
        connect(item, &QAction::triggered, this, [this, itemIndex] { doClick(itemIndex); });
        m_menuItems.push_back(item);
        m_panes.push_back(std::move(pane));
    }
    m_animation = new QPropertyAnimation(this, "geometry", this);
    // The limits are lifted while the window glides, and this puts them back once the end is
    // reached. A stop on the way does not send finished, so finishResize() applies them itself.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] { applyLimits(geometry().size()); });
    // Comes last, as it uses the strip, the panes and the animation made above.
    rebuildColumn();
}

InspectorWindow::~InspectorWindow()
{
    m_animation->stop();
    // The column points at the panes' boxes: it goes first.
    m_column.reset();
}

// ---- Panes -------------------------------------------------------------------------------------

void InspectorWindow::setPaneContent(int index, QWidget* content)
{
    if (index < 0 || index >= paneCount() || content == nullptr)
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    // The layout hands back the old content's item: it is ours to delete.
    delete pane.layout->replaceWidget(pane.content, content);
    // The layout has let go of the old widget but not deleted it. The new one belongs to the
    // pane's frame from here on.
    delete pane.content;
    content->setParent(pane.frame);
    pane.content = content;
    // The new content has its own height: every pane is measured again.
    rebuildColumn();
}

QWidget* InspectorWindow::paneContent(int index) const
{
    return index >= 0 && index < paneCount() ? m_panes[static_cast<std::size_t>(index)].content : nullptr;
}

int InspectorWindow::paneWidth() const
{
    int width = minimumPaneWidth;
    // Hidden and folded panes count too, so the width does not jump when one of them is shown or
    // opened.
    for (const Pane& pane : m_panes)
        width = std::max(width, pane.content->sizeHint().width());
    return width;
}

void InspectorWindow::finishResize()
{
    if (m_animation->state() != QAbstractAnimation::Running)
        return;
    // Read before the stop, then set directly: the window jumps to where the glide was heading, so
    // what follows measures a settled size.
    const QRect end = m_animation->endValue().toRect();
    m_animation->stop();
    setGeometry(end);
    applyLimits(end.size());
}

void InspectorWindow::rebuildColumn()
{
    finishResize();
    m_updating = true;
    // The old column points at the boxes that are replaced in the loop below, so it has to go
    // before them.
    m_column.reset();
    const int width = paneWidth();
    // Opens the limits first; those left by the old column could hold the window back from its new
    // width.
    m_maxSize = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_minSize = QSize(0, 0);
    applyLimits(size());
    // At least as high as the strip, so the column's starting height, the window's less the strip,
    // is not negative.
    resize(width, std::max(height(), stripHeight));
    m_strip->setGeometry(0, 0, width, stripHeight);
    // The column is the window less the strip, six points wider than the
    // window (the column's width less 6 is the window's).
    m_column = std::make_unique<InspectorView>(Rect {0.0, 0.0, width + 6.0, static_cast<double>(height() - stripHeight)});
    m_column->setWindow(this);
    m_column->setInitialState();
    for (int tag = 0; tag < paneCount(); ++tag) {
        Pane& pane = m_panes[static_cast<std::size_t>(tag)];
        pane.box = std::make_unique<TaggedBox>();
        // An empty widget without a layout hints a height of -1; taken as 0, it leaves a pane of
        // just its title bar.
        const int content = std::max(pane.content->sizeHint().height(), 0);
        pane.box->awakeFromNib({0.0, 0.0, static_cast<double>(width), TaggedBox::titleHeight + content});
        // A pane that is not listed is loaded as unfolded, whatever fold is stored for it.
        const bool listed = m_state.isListed(tag);
        m_column->loadControlViewMenuItemVisibleCollapse(pane.box.get(), tag, listed, listed && m_state.isFolded(tag));
    }
    // The flag drops before the call below, so the finished arrangement is stored once, not a
    // half-loaded one.
    m_updating = false;
    columnChanged();
}

void InspectorWindow::syncFromPanes()
{
    int listed = 0;
    // One bit for each listed pane, with the tag as the bit number: panes 0 and 2 give 1 + 4 = 5.
    // The tags must therefore stay within the bits of an int.
    for (int tag = 0; tag < paneCount(); ++tag)
        if (m_state.isListed(tag))
            listed |= 1 << tag;
    std::vector<bool> folded;
    for (int tag = 0; tag < paneCount(); ++tag)
        folded.push_back(m_state.isFolded(tag));
    m_updating = true;
    m_column->configureViews(listed, paneCount());
    for (int tag = 0; tag < paneCount(); ++tag) {
        TaggedBox& box = *m_panes[static_cast<std::size_t>(tag)].box;
        // Only a box whose fold differs from the stored one is switched. The argument is the state
        // wanted: a folded box passes true and opens, an open one passes false and folds.
        if (m_column->isVisible(&box) && box.isHidden() != folded[static_cast<std::size_t>(tag)])
            box.showHideTab(box.isHidden());
    }
    m_updating = false;
    columnChanged();
}

void InspectorWindow::columnChanged()
{
    placePanes();
    const auto& items = m_column->controlMenu();
    // Starts at 1 to pass over the heading, and stops at the shorter of the two lists.
    for (std::size_t item = 1; item < m_menuItems.size() && item < items.size(); ++item)
        m_menuItems[item]->setChecked(items[item].on);
    {
        const QSignalBlocker quiet(m_collapseButton);
        // The column's own flag decides, so the button is right even when something other than its
        // press folded the window.
        m_collapseButton->setChecked(m_column->collapseButton());
        m_collapseButton->setArrowType(m_column->collapseButton() ? Qt::DownArrow : Qt::UpArrow);
    }
    if (m_updating)
        return;
    for (int tag = 0; tag < paneCount(); ++tag) {
        const TaggedBox& box = *m_panes[static_cast<std::size_t>(tag)].box;
        const bool shown = m_column->isVisible(&box);
        m_state.setListed(tag, shown);
        // The fold of a pane that is not shown is left as stored, so it is still known when the
        // pane comes back.
        if (shown)
            m_state.setFolded(tag, box.isHidden());
    }
}

void InspectorWindow::placePanes()
{
    // The column stands y upwards with its last pane on the bottom edge.
    const int columnHeight = std::max(inspectorWindowRound(m_column->maxHeight()), 0);
    const int width = inspectorWindowRound(m_column->controlWidth());
    m_strip->setGeometry(0, 0, width, stripHeight);
    // Sized by the column and not by the window: during a glide the panes already stand at their
    // final places, and the window's edge cuts off what does not fit yet.
    m_columnArea->setGeometry(0, stripHeight, width, columnHeight);
    for (Pane& pane : m_panes) {
        const bool shown = m_column->isVisible(pane.box.get());
        pane.frame->setVisible(shown);
        if (!shown)
            continue;
        const Rect& box = pane.box->frame();
        // Turns the box's upper edge into a distance from the top. In a column 500 high, a box at
        // y 380 with height 120 ends at 500 and lands at 0.
        pane.frame->setGeometry(inspectorWindowRound(box.x), columnHeight - inspectorWindowRound(box.y + box.height),
            width, inspectorWindowRound(box.height));
        // Folding hides the content alone; the title bar stays, so the pane can be opened again.
        pane.content->setVisible(!pane.box->isHidden());
        pane.title->setArrowType(pane.box->isHidden() ? Qt::RightArrow : Qt::DownArrow);
    }
}

bool InspectorWindow::isPaneShown(int index) const
{
    // Asks isHidden() rather than isVisible(), so the answer holds while the window itself is
    // closed.
    return index >= 0 && index < paneCount() && !m_panes[static_cast<std::size_t>(index)].frame->isHidden();
}

bool InspectorWindow::isPaneFolded(int index) const
{
    return index >= 0 && index < paneCount() && m_panes[static_cast<std::size_t>(index)].content->isHidden();
}

void InspectorWindow::toggleFold(int index)
{
    if (index < 0 || index >= paneCount())
        return;
    TaggedBox& box = *m_panes[static_cast<std::size_t>(index)].box;
    if (!m_column->isVisible(&box))
        return;
    // The box's present state is passed as the wanted one, which flips it: folded gives true and
    // opens.
    box.showHideTab(box.isHidden());
    columnChanged();
}

QToolButton* InspectorWindow::titleBar(int index) const
{
    return index >= 0 && index < paneCount() ? m_panes[static_cast<std::size_t>(index)].title : nullptr;
}

// ---- The control strip ---------------------------------------------------------------------------

QAction* InspectorWindow::menuItem(int item) const
{
    return item >= 0 && item < static_cast<int>(m_menuItems.size()) ? m_menuItems[static_cast<std::size_t>(item)]
                                                                     : nullptr;
}

void InspectorWindow::doClick(int item)
{
    m_column->doClick(item);
    columnChanged();
}

void InspectorWindow::collapse(bool collapsed)
{
    // The flag goes first, as collapse() is told nothing else about the direction.
    m_column->setCollapseButton(collapsed);
    m_column->collapse();
    columnChanged();
}

void InspectorWindow::collapseAll(bool open)
{
    {
        const QSignalBlocker quiet(m_collapseAllButton);
        // Needed when the call does not come from the button, whose check mark would otherwise
        // stay behind.
        m_collapseAllButton->setChecked(open);
    }
    m_column->collapseAll(open);
    columnChanged();
}

void InspectorWindow::goHome()
{
    m_column->goHome(0);
}

// ---- The window frame, y upwards ---------------------------------------------------------------

int InspectorWindow::screenTop() const
{
    // The y-downward coordinate of the main screen's bottom edge: y-upward
    // frames count from there.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    const QRect area = screen->geometry();
    // Added up by hand because QRect::bottom() is one less than y plus height. A screen from 0
    // with height 1080 gives 1080.
    return area.y() + area.height();
}

QRect InspectorWindow::toQt(const Rect& frame) const
{
    // With the screen's bottom at 1080, a frame at y 700 with height 300 gets its top at 1080 -
    // 1000 = 80.
    return QRect(inspectorWindowRound(frame.x), screenTop() - inspectorWindowRound(frame.y + frame.height),
        inspectorWindowRound(frame.width), inspectorWindowRound(frame.height));
}

QRect InspectorWindow::targetGeometry() const
{
    // While the window glides, its destination counts as its place, so a second change builds on
    // the final frame and not on a passing one.
    if (m_animation->state() == QAbstractAnimation::Running)
        return m_animation->endValue().toRect();
    return geometry();
}

Rect InspectorWindow::frame() const
{
    const QRect now = targetGeometry();
    // The reverse of toQt(): a top of 80 and a height of 300 give 1080 - 380 = 700.
    return {static_cast<double>(now.x()), static_cast<double>(screenTop() - (now.y() + now.height())),
        static_cast<double>(now.width()), static_cast<double>(now.height())};
}

void InspectorWindow::setFrame(const Rect& frame, bool animate)
{
    const QRect target = toQt(frame);
    // Stopping leaves the window where it is, and a new glide sets out from there.
    m_animation->stop();
    if (animate && !m_updating && isVisible() && m_animationDuration > 0) {
        // The limits bound the user's resizing, not the column's: every
        // size on the way is taken.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
        m_animation->setDuration(m_animationDuration);
        m_animation->setStartValue(geometry());
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        // The limits must admit the new size first, or Qt would cut the geometry to the old ones.
        applyLimits(target.size());
        setGeometry(target);
    }
    placePanes();
}

void InspectorWindow::applyLimits(const QSize& size)
{
    // Stretches the limits to take in the given size: a maximum height of 400 with a size of 500
    // becomes 500, and a minimum above the size drops to it. The wanted limits stay unchanged in
    // m_maxSize and m_minSize.
    setMaximumSize(m_maxSize.expandedTo(size));
    setMinimumSize(m_minSize.boundedTo(size));
}

void InspectorWindow::setMaxSize(const Size& size)
{
    m_maxSize = QSize(inspectorWindowRound(size.width), inspectorWindowRound(size.height));
    // During a glide the value is just kept; the animation's end applies it, since a limit set now
    // could stop the window short.
    if (m_animation->state() != QAbstractAnimation::Running)
        applyLimits(geometry().size());
}

void InspectorWindow::setMinSize(const Size& size)
{
    m_minSize = QSize(inspectorWindowRound(size.width), inspectorWindowRound(size.height));
    if (m_animation->state() != QAbstractAnimation::Running)
        applyLimits(geometry().size());
}

Rect InspectorWindow::mainScreenFrame() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect area = screen->geometry();
    // The whole screen, with no space taken off for docks or taskbars. Its y comes out as 0,
    // because screenTop() is this same bottom edge.
    return {static_cast<double>(area.x()), static_cast<double>(screenTop() - (area.y() + area.height())),
        static_cast<double>(area.width()), static_cast<double>(area.height())};
}

}  // namespace tessarel
