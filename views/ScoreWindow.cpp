#include "views/ScoreWindow.h"

#include "document/follower/GFWDWindows.h"
#include "editing/commands/PictureEdits.h"
#include "model/graphics/LMImportSound.h"

#include "views/ScoreWindowDrawers.h"
#include "views/ScoreWindowFollowing.h"
#include "views/ScoreWindowTransport.h"

#include <algorithm>
#include <filesystem>

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QFileDialog>
#include <QToolBar>

#include "document/files/Autosave.h"
#include "settings/Preferences.h"
#include "interaction/keys/KeyboardEntry.h"

#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/window/ScoreWindowControls.h"
#include "views/ScoreWindowControlsBar.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/ScoreTempViews.h"
#include "interaction/window/WindowToolbar.h"
#include "model/measures/MeasureMaster.h"
#include "views/JumpView.h"
#include "views/PageView.h"
#include "views/RBMeteringView.h"
#include "views/SmartSlider.h"
#include "views/panels/ModePaletteView.h"
#include "views/QtKeyMapping.h"

namespace tessarel {

namespace {

// Over the empty first window, until a score is open: what to do first.
void showFirstSteps(QScrollArea& area, bool empty)
{
    auto* hint = area.viewport()->findChild<QLabel*>(QStringLiteral("firstSteps"), Qt::FindDirectChildrenOnly);
    if (hint == nullptr && !empty)
        return;
    if (hint == nullptr) {
        hint = new QLabel(area.viewport());
        hint->setObjectName(QStringLiteral("firstSteps"));
        hint->setTextFormat(Qt::RichText);
        hint->setText(QStringLiteral("<h2>No score is open</h2>"
                                     "<p><b>File &gt; New</b> (Ctrl+N) sets up a new score.</p>"
                                     "<p><b>File &gt; Open</b> (Ctrl+O) opens a score or MusicXML file;"
                                     " <b>File &gt; Import</b> reads the other formats.</p>"
                                     "<p>Or drop a score file on this window.</p>"));
        hint->setMargin(24);
        hint->setAutoFillBackground(true);
        hint->adjustSize();
        hint->move(24, 24);
    }
    hint->setVisible(empty);
}

// The level meter's size in the command bar: room for the colour ramp, as
// tall as the command field.
constexpr int meterWidth = 120;
constexpr int meterHeight = 22;

}  // namespace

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
    connect(m_pageView, &PageView::pressEnded, this, [this] {
        setAllControls();
        setTitle();
    });
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScoreWindow::scrolled);
    // Open editor windows of group and loop texts stay at their buttons.
    const auto followButtons = [this] {
        if (m_score != nullptr)
            GFWDWindows::checkGFWDInScroll(*m_score);
    };
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, followButtons);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, followButtons);
    m_autoSaveRef = new QTimer(this);
    connect(m_autoSaveRef, &QTimer::timeout, this, [this] { autosave(); });
    buildCommandBar();
    buildToolsBar();
    // One row a bar: side by side the tools alone fill a wide window and the
    // position fields would only be reached through the overflow arrow.
    addToolBarBreak();
    m_controlsBar = new ScoreWindowControlsBar(this);
    // The palette of the tool mode leads the score's controls, where the
    // note values stood.
    buildTempView();
    addToolBar(m_controlsBar);
    addToolBarBreak();
    // A position or tempo field hands the keys back to the page once its
    // value is entered (Return) or left alone (Escape): typed notes, lyrics
    // and commands are the page's.
    for (QAbstractSpinBox* field : m_controlsBar->findChildren<QAbstractSpinBox*>())
        field->installEventFilter(this);
    connect(m_controlsBar, &ScoreWindowControlsBar::cursorMoved, this, [this] {
        setTitle();
        m_pageView->redrawMarked();
    });
    connect(m_controlsBar, &ScoreWindowControlsBar::commandChanged, this, &ScoreWindow::showCommand);
    connect(m_controlsBar, &ScoreWindowControlsBar::pagesChanged, this, &ScoreWindow::refresh);
    buildControlBars();
    // Insert Rest and the other buttons that act on a score are off until one shows.
    updateControlBars();
    showFirstSteps(*m_scrollArea, true);
    m_transport = new ScoreWindowTransport(*this);
    loadTempViews();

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

ScoreWindow::~ScoreWindow()
{
    // The score may outlive its window (a document still closing).
    if (m_score != nullptr && m_score->volumeMeter() == m_volumeMeter) {
        m_score->stopMeters();
        m_score->setVolumeMeter(nullptr);
    }
}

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

void ScoreWindow::buildTempView()
{
    m_tempViewBar = addToolBar(QStringLiteral("Palette"));
    m_tempViewBar->setObjectName(QStringLiteral("Palette Item Identifier"));
    m_tempView = new ModePaletteView(m_tempViewBar);
    m_tempViewBar->addWidget(m_tempView);
}

void ScoreWindow::loadTempViews()
{
    // The palettes join the view once; a score taken later only chooses
    // among them.
    if (m_tempView->viewAt(0) == nullptr) {
        m_tempView->addView(m_controlsBar->entryPalette());
        m_tempView->addView(m_transport->playbackView());
        m_tempView->addView(m_controlsBar->selectionPalette());
    }
    if (m_tempViews == nullptr) {
        showTempView(ScoreTempViews::entryPalette);
        return;
    }
    m_tempViews->setObserver([this](int32_t palette) { showTempView(palette); });
    m_tempViews->loadTempViews();
    showTempView(m_tempViews->currentView());
}

void ScoreWindow::showTempView(int palette)
{
    m_tempView->jumpViewTo(palette);
    // The view hugs the palette shown: the playback view's counters would
    // otherwise leave a wide empty box beside the few note values.
    if (QWidget* shown = m_tempView->viewAt(m_tempView->currentView())) {
        shown->ensurePolished();
        // The frame's two points and room for the tool bar's handle.
        m_tempView->setFixedSize(shown->sizeHint() + QSize(12, 2));
    }
}

void ScoreWindow::buildCommandBar()
{
    const auto item = WindowToolbar::itemForIdentifier("Command Item Identifier");
    m_commandBar = addToolBar(QString::fromUtf8(item->label.data(), static_cast<qsizetype>(item->label.size())));
    m_commandBar->setObjectName(QStringLiteral("Command Item Identifier"));
    m_commandOutlet = new QLineEdit(m_commandBar);
    m_commandOutlet->setObjectName(QStringLiteral("commandOutlet"));
    m_commandOutlet->setToolTip(QStringLiteral("The typed command"));
    // Wide enough for a clef or meter command, in the item's room.
    m_commandOutlet->setFixedWidth(std::max(item->minWidth, 80));
    // Keys stay with the pages unless the field is clicked.
    m_commandOutlet->setFocusPolicy(Qt::ClickFocus);
    m_commandOutlet->installEventFilter(this);
    m_commandBar->addWidget(m_commandOutlet);
    // The level meter of the sound output: two channels, left above right.
    m_commandBar->addSeparator();
    m_volumeMeter = new RBMeteringView(meterWidth, meterHeight, m_commandBar);
    m_volumeMeter->setObjectName(QStringLiteral("volumeMeter"));
    m_volumeMeter->setToolTip(QStringLiteral("Output level"));
    m_volumeMeter->setFixedSize(meterWidth, meterHeight);
    m_volumeMeter->setNumChannels(2);
    m_commandBar->addWidget(m_volumeMeter);
    connect(m_commandOutlet, &QLineEdit::textEdited, this, &ScoreWindow::commandEdited);
    connect(m_commandOutlet, &QLineEdit::returnPressed, this, &ScoreWindow::givePageTheKeys);
    m_commandBar->setEnabled(false);
}

void ScoreWindow::commandEdited(const QString& text)
{
    if (m_keyboardEntry == nullptr)
        return;
    const std::string command = text.toStdString();
    m_keyboardEntry->chooser().setCommand(command);
    m_keyboardEntry->controls().followTypedCommand(command);
    m_controlsBar->setAllControls();
}

void ScoreWindow::givePageTheKeys()
{
    m_pageView->setFocus(Qt::OtherFocusReason);
}

void ScoreWindow::showCommand()
{
    const QString text =
        m_keyboardEntry != nullptr ? QString::fromStdString(m_keyboardEntry->chooser().commandField()) : QString();
    // The field is not rewritten under the user's hands while it is typed into.
    if (m_commandOutlet->text() != text && !m_commandOutlet->hasFocus())
        m_commandOutlet->setText(text);
}

void ScoreWindow::setAllControls()
{
    m_controlsBar->setAllControls();
    showCommand();
}

Rect ScoreWindow::visiblePageRect() const
{
    if (m_display == nullptr)
        return {};
    const QRect visible = visibleViewRect();
    return m_display->pageRectFromView(m_display->cPage(),
        {static_cast<double>(visible.x()), static_cast<double>(visible.y()), static_cast<double>(visible.width()),
            static_cast<double>(visible.height())});
}

void ScoreWindow::scrollPageRectToVisible(const Rect& rect)
{
    if (m_display == nullptr)
        return;
    const Rect view = m_display->viewRectFromPage(m_display->cPage(), rect);
    const int x = static_cast<int>(view.x + view.width / 2.0) + PageView::margin;
    const int y = static_cast<int>(view.y + view.height / 2.0) + PageView::margin;
    m_scrollArea->ensureVisible(x, y, static_cast<int>(view.width / 2.0) + 1, static_cast<int>(view.height / 2.0) + 1);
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
    // Keys, menus and other windows change the tool behind the toolbar's
    // back: the palette catches up with the mode here.
    if (m_tempViews != nullptr && m_score != nullptr)
        m_tempViews->setTempViewInMode(m_score->whatFlag());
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
        // The position fields are the score controls' own: one set per window.
        for (const WindowToolbar::MenuEntry& entry : item->menu) {
            QAction* action = bar->addAction(QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())));
            action->setData(entry.tag);
            action->setProperty("toolbarAction", QString::fromUtf8(entry.action.data(), static_cast<qsizetype>(entry.action.size())));
            const std::string_view name = entry.action;
            const int tag = entry.tag;
            connect(action, &QAction::triggered, this, [this, name, tag] { performToolbarAction(name, tag); });
        }
        if (std::string_view(identifier) == "Page Controls Item Indentifier")
            buildJumpControls(*bar);
        m_controlBars.push_back(bar);
    }
}

void ScoreWindow::buildJumpControls(QToolBar& bar)
{
    m_pageSlider = new SmartSlider(&bar);
    m_pageSlider->setMinimumWidth(100);
    m_pageSlider->setJumpHandler([this](int page) {
        if (m_toolbar == nullptr || m_display == nullptr)
            return;
        const int32_t before = m_display->cPage();
        m_toolbar->jumpToPage(page);
        if (m_display->cPage() == before)
            return;
        refresh();
        bringCurrentPageIntoView();
    });
    bar.addWidget(m_pageSlider);
    m_jumpView = new JumpView(&bar);
    m_jumpView->setJumpHandler([this](int32_t measure) { jumpToMeasure(measure); });
    m_jumpView->setReleaseHandler([this] { givePageTheKeys(); });
    bar.addWidget(m_jumpView);
}

void ScoreWindow::jumpToMeasure(int32_t fieldMeasure)
{
    if (m_toolbar == nullptr || m_display == nullptr)
        return;
    const int32_t before = m_display->cPage();
    m_toolbar->jumpMeasure(fieldMeasure);
    refresh();
    if (m_display->cPage() == before)
        return;
    bringCurrentPageIntoView();
    if (m_following != nullptr)
        m_following->pageChanged();
}

QSpinBox* ScoreWindow::pageField() const { return m_controlsBar->pageOutlet(); }
QSpinBox* ScoreWindow::measureField() const { return m_controlsBar->measureOutlet(); }
QDoubleSpinBox* ScoreWindow::beatField() const { return m_controlsBar->beatOutlet(); }
QSpinBox* ScoreWindow::staffField() const { return m_controlsBar->staffOutlet(); }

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
    m_controlsBar->setAllControls();
    // The slider's range is the score's pages and its value the current page;
    // the grid shows where the cursor stands.
    if (m_pageSlider != nullptr) {
        const QSignalBlocker quiet(m_pageSlider);
        m_pageSlider->setMaxValue(m_score != nullptr ? static_cast<int>(m_score->pageList().size()) : 1);
        m_pageSlider->setValue(m_display != nullptr ? m_display->cPage() + 1 : 1);
    }
    if (m_jumpView != nullptr)
        m_jumpView->update();
}

bool ScoreWindow::typeKey(const QKeyEvent& event)
{
    if (m_keyboardEntry == nullptr)
        return false;
    // Shift, Control and their kin pressed alone type nothing and change
    // nothing: only the key pressed with them counts.
    if (QtKeyMapping::isModifierKey(event.key()))
        return true;
    m_keyboardEntry->keyDown(QtKeyMapping::fromQt(event));
    // Page turns refresh the window themselves; a key otherwise changes only
    // what it marked, and the scroll position it chose must stay. A key may
    // change the tool (Escape, a letter in a drawing mode).
    setTitle();
    showToolMode();
    setAllControls();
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
    // A keypad key is a quick key before it is a menu's shortcut: without
    // NumLock keypad 3 comes as Page Down, which would turn the page instead
    // of entering a note. With Ctrl or Alt it stays the menus' (Ctrl with
    // keypad plus zooms in).
    if (watched == m_pageView && event->type() == QEvent::ShortcutOverride && m_keyboardEntry != nullptr) {
        auto& key = static_cast<QKeyEvent&>(*event);
        const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && QtKeyMapping::fromQt(key).keyCode >= 0) {
            key.accept();
            return true;
        }
        // Delete is the Edit menu's in the select modes; typing a command,
        // it takes the command's last character back.
        if (plain && (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) && m_score != nullptr
            && m_score->whatFlag() != 2 && m_score->whatFlag() != 3) {
            key.accept();
            return true;
        }
    }
    if (watched == m_commandOutlet && event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Escape) {
        givePageTheKeys();
        return true;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractSpinBox*>(watched) != nullptr) {
        const int key = static_cast<const QKeyEvent&>(*event).key();
        if (key == Qt::Key_Escape) {
            givePageTheKeys();
            return true;
        }
        // The field takes its value first.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QMetaObject::invokeMethod(this, &ScoreWindow::givePageTheKeys, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void ScoreWindow::setScoreDocument(ScoreView* score, PageDisplay* display, Drawer* drawer)
{
    if (score != m_score) {
        m_keyboardEntry = score != nullptr ? std::make_unique<KeyboardEntry>(*score) : nullptr;
        if (m_keyboardEntry != nullptr) {
            m_keyboardEntry->keyHandler().services().processHomeKey = [this](char32_t key, bool shift) {
                processHomeKey(key, shift);
            };
            // The window follows the cursor onto the page it stepped to.
            m_keyboardEntry->navigation().setPageTurnHandler([this] {
                refresh();
                bringCurrentPageIntoView();
            });
            m_keyboardEntry->controls().updateTempo(score->scoreTempo());
            m_keyboardEntry->insertionCursor().setScrolling(
                [this] { return visiblePageRect(); }, [this](const Rect& rect) { scrollPageRectToVisible(rect); });
        }
    }
    if (score != m_score || display != m_display)
        m_following.reset();
    if (score != m_score)
        m_drawers = score != nullptr ? std::make_unique<ScoreWindowDrawers>(*this, *score, [this] { refresh(); }) : nullptr;
    // The meter belongs to the score shown: the one leaving stops driving it.
    if (score != m_score && m_score != nullptr && m_score->volumeMeter() == m_volumeMeter) {
        m_score->stopMeters();
        m_score->setVolumeMeter(nullptr);
    }
    if (score != nullptr)
        score->setVolumeMeter(m_volumeMeter);
    m_score = score;
    m_display = score != nullptr ? display : nullptr;
    m_toolbar = m_display != nullptr ? std::make_unique<WindowToolbar>(*m_score, *m_display) : nullptr;
    // Every road into a score ends here: the score's palettes are loaded
    // and the entry palette shows, as the playback view would otherwise.
    if (score != m_tempViewsScore || m_tempViews == nullptr) {
        m_tempViews = score != nullptr ? std::make_unique<ScoreTempViews>(*score) : nullptr;
        m_tempViewsScore = score;
        loadTempViews();
    }
    if (m_toolbar != nullptr)
        m_toolbar->setTempViews(m_tempViews.get());
    if (m_toolbar != nullptr && m_keyboardEntry != nullptr)
        m_toolbar->setNavigation(&m_keyboardEntry->navigation());
    // Leaving the text tools ends the typing into a text on the page.
    if (m_toolbar != nullptr)
        m_toolbar->setTextEditingHandler([this](bool editable) {
            if (!editable)
                m_pageView->endTextEditing();
        });
    m_toolsBar->setEnabled(m_toolbar != nullptr);
    showFirstSteps(*m_scrollArea, score == nullptr);
    showToolMode();
    m_pageView->setDocument(score, m_display, drawer);
    if (m_display != nullptr && m_following == nullptr)
        m_following = std::make_unique<ScoreWindowFollowing>(*m_scrollArea, *m_pageView, *m_display);
    // The mouse creates through the same engine and cursor the keys use.
    KeyboardEntry* entry = m_keyboardEntry.get();
    if (entry != nullptr)
        entry->navigation().setPageDisplay(m_display);
    m_pageView->setObjectEntry(entry != nullptr ? &entry->chooser() : nullptr,
        entry != nullptr ? &entry->insertionCursor() : nullptr, entry != nullptr ? &entry->stepEntry() : nullptr);
    m_controlsBar->setEntry(score, entry);
    m_pageSlider->setScoreController(m_display != nullptr ? score : nullptr);
    m_jumpView->setQVScore(m_display != nullptr ? score : nullptr, drawer);
    m_commandBar->setEnabled(entry != nullptr);
    showCommand();
    updateControlBars();
    setTitle();
    // The keys go to the pages of the score shown, without a click first.
    if (entry != nullptr)
        givePageTheKeys();
    if (m_score != nullptr)
        startAutoSave();
    else
        stopAutoSave();
    // Reading never asks for a missing sound file: the window does, once it shows the score.
    if (score != nullptr)
        QTimer::singleShot(0, this, [this, score] {
            if (m_score == score)
                askForMissingSoundFiles();
        });
}

namespace {

ScoreWindow::SoundFileAsker& scoreWindowDefaultAsker()
{
    static ScoreWindow::SoundFileAsker asker;
    return asker;
}

}  // namespace

void ScoreWindow::setDefaultSoundFileAsker(SoundFileAsker asker)
{
    scoreWindowDefaultAsker() = std::move(asker);
}

int ScoreWindow::askForMissingSoundFiles()
{
    if (m_score == nullptr)
        return 0;
    if (!m_soundFileAsker)
        m_soundFileAsker = scoreWindowDefaultAsker();
    const LMImportSound::FileLocator locate = [this](const std::string& title, const std::string& folder)
        -> std::optional<std::string> {
        std::string chosen;
        if (m_soundFileAsker) {
            chosen = m_soundFileAsker(title, folder);
        } else {
            chosen = QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                QStringLiteral("Sound files (*.aiff *.aif *.aifc *.wav *.snd *.au *.mp3 *.ulw *.flac *.ogg *.m4a);;"
                               "All files (*)"))
                         .toStdString();
        }
        if (chosen.empty())
            return std::nullopt;
        return chosen;
    };
    const int located = PictureEdits::locateMissingSoundFiles(*m_score, locate);
    if (located > 0)
        refresh();
    return located;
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
    if (m_score == nullptr)
        return;
    const Preferences& preferences = m_score->preferences();
    if (!preferences.autoSaveEnabled()) {
        stopAutoSave();
        return;
    }
    m_autoSaveRef->start(static_cast<int>(Autosave::intervalSeconds(preferences.autoSaveInterval()) * 1000.0f));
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
    const bool playing = m_score->isBeingPlayed();
    if (m_autoSaveWriter) {
        if (m_score->activity() == 0 && !playing && m_score->autoSaveDirty())
            return m_autoSaveWriter(*m_score);
    } else if (Autosave::autosave(*m_score, playing, true)) {
        return true;
    }
    // A tick that found the program busy is not left for the next interval:
    // the copy follows as soon as the program is idle again.
    if (Autosave::waitsForIdle(*m_score, playing))
        QTimer::singleShot(Autosave::retrySeconds * 1000, m_autoSaveRef, [this] { autosave(); });
    return false;
}

void ScoreWindow::setTitle()
{
    if (m_display == nullptr) {
        setWindowTitle(QStringLiteral("TessarelPro"));
        return;
    }
    // As the desktop's editors title a window: the file, Qt's changed mark and
    // the program; the page stands in the Page field.
    const bool fullPath = m_score != nullptr && m_score->preferences().useFullPathName();
    const std::string& path = m_score != nullptr ? m_score->scoreName() : std::string();
    const std::string name = fullPath ? path : std::filesystem::path(path).filename().string();
    setWindowTitle(QString::fromStdString(name) + QStringLiteral("[*] \u2014 TessarelPro"));
    setWindowModified(m_score != nullptr && m_score->dirty());
}

void ScoreWindow::refresh()
{
    setTitle();
    showToolMode();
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
    if (m_following != nullptr)
        m_following->pageChanged();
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
    m_pageView->scaleEditMenu();
    if (m_following != nullptr)
        m_following->pageChanged();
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
