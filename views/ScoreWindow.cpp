#include "views/ScoreWindow.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include "document/Autosave.h"
#include "document/KeyboardEntry.h"

#include "document/PageDisplay.h"
#include "document/ScoreView.h"
#include "document/SelectionDisplay.h"
#include "document/WindowToolbar.h"
#include "model/measures/MeasureMaster.h"
#include "views/PageView.h"
#include "views/QtKeyMapping.h"

namespace tessarel {

ScoreWindow::ScoreWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("TessarelPro"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_pageView = new PageView();
    m_scrollArea->setWidget(m_pageView);
    setCentralWidget(m_scrollArea);
    m_pageView->setFocusPolicy(Qt::StrongFocus);
    m_pageView->installEventFilter(this);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScoreWindow::scrolled);
    m_autoSaveRef = new QTimer(this);
    connect(m_autoSaveRef, &QTimer::timeout, this, [this] { autosave(); });
    buildToolsBar();
    buildControlBars();

    // A window taller than the screen would put the bottom of the page, and the
    // scroll bar that reaches it, out of reach.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(initialGeometry(screen->availableGeometry()));
    else
        resize(preferredSize);
}

QRect ScoreWindow::initialGeometry(const QRect& available)
{
    const QRect inside = available - frameAllowance;
    QRect geometry(QPoint(0, 0), preferredSize.boundedTo(inside.size()).expandedTo(QSize(1, 1)));
    geometry.moveCenter(inside.center());
    return geometry;
}

ScoreWindow::~ScoreWindow() = default;

void ScoreWindow::buildToolsBar()
{
    const auto item = WindowToolbar::itemForIdentifier("All Tools Item Identifier");
    m_toolsBar = addToolBar(QString::fromUtf8(item->label.data(), static_cast<qsizetype>(item->label.size())));
    m_toolsBar->setObjectName(QStringLiteral("All Tools Item Identifier"));
    m_toolActions = new QActionGroup(this);
    m_toolActions->setExclusive(true);
    for (const auto& entry : WindowToolbar::toolEntries()) {
        auto* action = new QAction(
            QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())), m_toolActions);
        action->setCheckable(true);
        action->setData(entry.tag);
        const int mode = entry.tag;
        connect(action, &QAction::triggered, this, [this, mode] { setTool(mode); });
        m_toolsBar->addAction(action);
    }
    m_toolsBar->setEnabled(false);
}

void ScoreWindow::setTool(int mode)
{
    if (m_toolbar == nullptr)
        return;
    m_toolbar->setWhatFlag(mode);
    showToolMode();
    m_pageView->showEditMenus();
    refresh();
}

void ScoreWindow::showToolMode()
{
    const int mode = m_score != nullptr ? m_score->whatFlag() : -1;
    for (QAction* action : m_toolActions->actions())
        action->setChecked(action->data().toInt() == mode);
}

void ScoreWindow::buildControlBars()
{
    // The toolbar's default items after the tools, each with its own entries.
    for (const char* identifier : {"Page Controls Item Indentifier", "Measure Controls Item Indentifier",
             "Playback Tools Item Identifier"}) {
        const auto item = WindowToolbar::itemForIdentifier(identifier);
        if (!item)
            continue;
        QToolBar* bar = addToolBar(QString::fromUtf8(item->label.data(), static_cast<qsizetype>(item->label.size())));
        bar->setObjectName(QString::fromLatin1(identifier));
        if (item->identifier == "Page Controls Item Indentifier") {
            m_pageField = new QSpinBox(bar);
            m_pageField->setObjectName(QStringLiteral("pageOutlet"));
            m_pageField->setRange(1, 1);
            connect(m_pageField, &QSpinBox::editingFinished, this, [this] {
                if (m_toolbar != nullptr)
                    m_toolbar->setThePage(m_pageField->value());
                updateControlBars();
                refresh();
                bringCurrentPageIntoView();
            });
            bar->addWidget(m_pageField);
        } else if (item->identifier == "Measure Controls Item Indentifier") {
            m_measureField = new QSpinBox(bar);
            m_measureField->setObjectName(QStringLiteral("measureOutlet"));
            m_measureField->setRange(0, 1);
            connect(m_measureField, &QSpinBox::editingFinished, this, [this] {
                if (m_toolbar != nullptr)
                    m_toolbar->setTheMeasure(m_measureField->value());
                updateControlBars();
                refresh();
                bringCurrentPageIntoView();
            });
            bar->addWidget(m_measureField);
            m_beatField = new QDoubleSpinBox(bar);
            m_beatField->setObjectName(QStringLiteral("beatOutlet"));
            m_beatField->setDecimals(2);
            m_beatField->setSingleStep(0.25);
            m_beatField->setRange(-1.0, 64.0);
            connect(m_beatField, &QDoubleSpinBox::editingFinished, this, [this] {
                if (m_toolbar != nullptr)
                    m_toolbar->setBeat(static_cast<float>(m_beatField->value()));
                refresh();
            });
            bar->addWidget(m_beatField);
            m_staffField = new QSpinBox(bar);
            m_staffField->setObjectName(QStringLiteral("staffOutlet"));
            m_staffField->setRange(1, 1);
            connect(m_staffField, &QSpinBox::editingFinished, this, [this] {
                if (m_toolbar != nullptr)
                    m_toolbar->setStaff(m_staffField->value());
                refresh();
            });
            bar->addWidget(m_staffField);
        }
        for (const WindowToolbar::MenuEntry& entry : item->menu) {
            QAction* action = bar->addAction(QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())));
            action->setData(entry.tag);
            action->setProperty("toolbarAction", QString::fromUtf8(entry.action.data(), static_cast<qsizetype>(entry.action.size())));
            const std::string_view name = entry.action;
            const int tag = entry.tag;
            connect(action, &QAction::triggered, this, [this, name, tag] { performToolbarAction(name, tag); });
        }
        m_controlBars.push_back(bar);
    }
}

QToolBar* ScoreWindow::controlBar(const QString& identifier) const
{
    for (QToolBar* bar : m_controlBars)
        if (bar->objectName() == identifier)
            return bar;
    return nullptr;
}

void ScoreWindow::performToolbarAction(std::string_view action, int tag)
{
    if (m_toolbar == nullptr)
        return;
    const int page = m_display != nullptr ? m_display->cPage() : 0;
    m_toolbar->perform(action, tag);
    showToolMode();
    updateControlBars();
    refresh();
    if (m_display != nullptr && m_display->cPage() != page)
        bringCurrentPageIntoView();
}

void ScoreWindow::updateControlBars()
{
    for (QToolBar* bar : m_controlBars) {
        for (QAction* action : bar->actions()) {
            const QString name = action->property("toolbarAction").toString();
            if (name.isEmpty())
                continue;
            const std::string wanted = name.toStdString();
            action->setEnabled(m_toolbar != nullptr && m_toolbar->canPerform(wanted));
        }
    }
    const QSignalBlocker pageQuiet(m_pageField);
    const QSignalBlocker measureQuiet(m_measureField);
    const QSignalBlocker beatQuiet(m_beatField);
    const QSignalBlocker staffQuiet(m_staffField);
    if (m_toolbar == nullptr || m_display == nullptr) {
        for (QWidget* field : std::initializer_list<QWidget*> {m_pageField, m_measureField, m_beatField, m_staffField})
            field->setEnabled(false);
        return;
    }
    m_beatField->setEnabled(true);
    m_beatField->setValue(m_toolbar->beatField());
    m_staffField->setEnabled(true);
    m_staffField->setRange(1, std::max(m_score->maxVoices() / ScoreView::voicesPerStaff, 1));
    m_staffField->setValue(m_toolbar->staffField());
    m_pageField->setEnabled(true);
    m_pageField->setRange(1, std::max(m_display->pageCount(), 1));
    m_pageField->setValue(m_toolbar->pageField());
    m_measureField->setEnabled(true);
    // One past the score is allowed: the field then goes to the last measure.
    m_measureField->setRange(0, std::max(m_score->measureMaster().measureCount() + 1, 1));
    m_measureField->setValue(m_toolbar->measureField());
}

bool ScoreWindow::typeKey(const QKeyEvent& event)
{
    if (m_keyboardEntry == nullptr)
        return false;
    m_keyboardEntry->keyDown(QtKeyMapping::fromQt(event));
    // Page turns refresh the window themselves; a key otherwise changes only
    // what it marked, and the scroll position it chose must stay. A key may
    // change the tool (Escape, a letter in a drawing mode).
    setTitle();
    showToolMode();
    m_pageView->redrawMarked();
    return true;
}

void ScoreWindow::processHomeKey(char32_t key, bool shift)
{
    QScrollBar* vertical = m_scrollArea->verticalScrollBar();
    QScrollBar* horizontal = m_scrollArea->horizontalScrollBar();
    const int step = std::max(m_scrollArea->viewport()->height() - 24, 0);
    switch (key) {
    case KeyEvent::homeFunctionKey:
    case KeyEvent::beginFunctionKey:
        if (shift)
            showPage(0);
        horizontal->setValue(horizontal->minimum());
        vertical->setValue(vertical->minimum());
        break;
    case KeyEvent::endFunctionKey:
        if (shift && m_display != nullptr)
            showPage(m_display->pageCount() - 1);
        horizontal->setValue(horizontal->maximum());
        vertical->setValue(vertical->maximum());
        break;
    case KeyEvent::pageUpFunctionKey:
        if (shift)
            previousPage();
        else
            vertical->setValue(vertical->value() - step);
        break;
    case KeyEvent::pageDownFunctionKey:
        if (shift)
            nextPage();
        else
            vertical->setValue(vertical->value() + step);
        break;
    default: break;
    }
}

bool ScoreWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageView && event->type() == QEvent::KeyPress)
        return typeKey(static_cast<const QKeyEvent&>(*event));
    return QMainWindow::eventFilter(watched, event);
}

void ScoreWindow::setScoreDocument(ScoreView* score, PageDisplay* display, Drawer* drawer)
{
    if (score != m_score) {
        m_keyboardEntry = score != nullptr ? std::make_unique<KeyboardEntry>(*score) : nullptr;
        if (m_keyboardEntry != nullptr)
            m_keyboardEntry->keyHandler().services().processHomeKey = [this](char32_t key, bool shift) {
                processHomeKey(key, shift);
            };
    }
    m_score = score;
    m_display = score != nullptr ? display : nullptr;
    m_toolbar = m_display != nullptr ? std::make_unique<WindowToolbar>(*m_score, *m_display) : nullptr;
    if (m_toolbar != nullptr && m_keyboardEntry != nullptr)
        m_toolbar->setNavigation(&m_keyboardEntry->navigation());
    m_toolsBar->setEnabled(m_toolbar != nullptr);
    updateControlBars();
    showToolMode();
    m_pageView->setDocument(score, m_display, drawer);
    setTitle();
    if (m_score != nullptr)
        startAutoSave();
    else
        stopAutoSave();
}

void ScoreWindow::positionWindow(const QRect& frame)
{
    if (frame.width() > 10 && frame.height() > 10)
        setGeometry(frame);
}

void ScoreWindow::setDocumentView()
{
    m_pageView->refreshGeometry();
}

void ScoreWindow::updateWindow()
{
    setTitle();
    setDocumentView();
    bringCurrentPageIntoView();
}

void ScoreWindow::startAutoSave()
{
    // The preferences keep no interval of their own yet: the default one.
    m_autoSaveRef->start(static_cast<int>(Autosave::intervalSeconds(0) * 1000.0f));
}

void ScoreWindow::stopAutoSave()
{
    m_autoSaveRef->stop();
}

bool ScoreWindow::autoSaveRunning() const
{
    return m_autoSaveRef->isActive();
}

int ScoreWindow::autoSaveIntervalMs() const
{
    return m_autoSaveRef->interval();
}

bool ScoreWindow::autosave()
{
    if (m_score == nullptr)
        return false;
    return Autosave::autosave(*m_score, m_score->isBeingPlayed(), true);
}

void ScoreWindow::setTitle()
{
    if (m_display == nullptr) {
        setWindowTitle(QStringLiteral("TessarelPro"));
        return;
    }
    setWindowTitle(QString::fromStdString(m_display->title(false)));
}

void ScoreWindow::refresh()
{
    setTitle();
    updateControlBars();
    if (m_display == nullptr)
        return;
    if (m_pageView->size() != m_pageView->sizeHint())
        m_pageView->refreshGeometry();
    else
        m_pageView->redrawMarked();
}

void ScoreWindow::showPage(int page)
{
    if (m_display == nullptr)
        return;
    // A page turn puts the pop-up edit menus away.
    m_display->selectionDisplay().editMenus().hideEditMenu();
    m_pageView->showEditMenus();
    m_display->jumpPage(page);
    refresh();
    bringCurrentPageIntoView();
}

void ScoreWindow::nextPage()
{
    if (m_display != nullptr)
        showPage(m_display->cPage() + 1);
}

void ScoreWindow::previousPage()
{
    if (m_display != nullptr)
        showPage(m_display->cPage() - 1);
}

void ScoreWindow::setScale(float scale)
{
    if (m_display == nullptr)
        return;
    m_display->newScale(scale);
    refresh();
    bringCurrentPageIntoView();
}

void ScoreWindow::setMultiPage(bool on)
{
    if (m_display == nullptr || on == m_display->multiPageDisplay())
        return;
    if (on)
        m_display->makeMultiPageDisplay();
    else
        m_display->makeSinglePageDisplay();
    refresh();
    bringCurrentPageIntoView();
}

QRect ScoreWindow::visibleViewRect() const
{
    const QScrollBar* across = m_scrollArea->horizontalScrollBar();
    const QScrollBar* down = m_scrollArea->verticalScrollBar();
    const QSize viewport = m_scrollArea->viewport()->size();
    return QRect(across->value() - PageView::margin, down->value() - PageView::margin, viewport.width(),
        viewport.height());
}

void ScoreWindow::bringCurrentPageIntoView()
{
    if (m_display == nullptr)
        return;
    const QRect visible = visibleViewRect();
    const Rect wanted = m_display->locatePage(m_display->cPage(),
        {static_cast<double>(visible.x()), static_cast<double>(visible.y()), static_cast<double>(visible.width()),
            static_cast<double>(visible.height())});
    if (m_display->multiPageDisplay()) {
        m_scrollArea->horizontalScrollBar()->setValue(static_cast<int>(wanted.x) + PageView::margin);
        m_scrollArea->verticalScrollBar()->setValue(static_cast<int>(wanted.y));
    } else {
        // The top left corner of the page shown.
        m_scrollArea->horizontalScrollBar()->setValue(0);
        m_scrollArea->verticalScrollBar()->setValue(0);
    }
}

void ScoreWindow::scrolled()
{
    if (m_display == nullptr || !m_display->multiPageDisplay())
        return;
    const QRect visible = visibleViewRect();
    m_display->followScroll({static_cast<double>(visible.x()), static_cast<double>(visible.y()),
                                static_cast<double>(visible.width()), static_cast<double>(visible.height())},
        m_score != nullptr && m_score->isBeingPlayed());
}

void ScoreWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeHandler && !m_closeHandler(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tessarel
