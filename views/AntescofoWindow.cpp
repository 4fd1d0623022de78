/*
 * Builds the follower monitor's window and wires it to the recording and the panel it owns.
 * Controls call the panel, while the recording and the panel answer through callback hooks that
 * resize, scroll or redraw the widgets. The recording's frame gives the width of the scrolling
 * view and the viewport its height; followGeometry brings the view in step after a scroll, a
 * resize, a load or before an animated scroll. The destructor takes the hooks back, because they
 * capture the window.
 */
#include "views/AntescofoWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

#include "views/AnteScrollingView.h"
#include "views/AntescofoView.h"
#include "views/MonitorGroupTableModel.h"

namespace tessarel {

namespace {

// The folder the file panels start in.
QString monitorDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace

// The panel is built on a reference to m_recording, so the header must keep m_recording declared
// before m_panel: members are initialised in declaration order, whatever the order written here.
AntescofoWindow::AntescofoWindow(
    Drawer& drawer, TimerService& timers, std::function<double()> clock, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_recording(std::move(clock))
    , m_panel(m_recording, timers)
{
    setWindowTitle(tr("Follower Monitor"));
    setObjectName("AntescofoWindow");
    showAlert = [this](const std::string& text) {
        QMessageBox alert(QMessageBox::Warning, tr("Alert"), tr("Alert"), QMessageBox::Ok, this);
        alert.setInformativeText(QString::fromStdString(text));
        alert.exec();
    };

    m_strip = new AntescofoView(m_panel, drawer, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area leaves the view's size alone; frameChanged, resizeEvent and followGeometry
    // set it instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands its ownership to the scroll area.
    m_view = new AnteScrollingView(m_recording, drawer);
    m_scroll->setWidget(m_view);
    // The animation moves the scroll bar itself, so each step emits valueChanged and runs
    // followGeometry just as a scroll by hand does.
    m_animation = new QPropertyAnimation(m_scroll->horizontalScrollBar(), "value", this);
    m_animation->setDuration(200);

    m_model = new MonitorGroupTableModel(m_recording, this);
    m_dataDrawer = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(m_dataDrawer);
    m_table = new QTableView(m_dataDrawer);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    sideLayout->addWidget(m_table);
    // The labels are created through pointers to the members, in the order in which hoverText
    // numbers them: 0 to 2 for the text fields and 3 for the parent.
    for (QLabel** field : {&m_text1Outlet, &m_text2Outlet, &m_text3Outlet, &m_fatherOutlet}) {
        *field = new QLabel(m_dataDrawer);
        (*field)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        sideLayout->addWidget(*field);
    }
    m_dataDrawer->setMinimumWidth(320);
    m_dataDrawer->hide();

    auto* controls = new QHBoxLayout;
    m_keySlider = new QSlider(Qt::Horizontal, this);
    m_keySlider->setRange(-7, 7);
    m_keySlider->setToolTip(tr("Key signature"));
    m_keySlider->setFixedWidth(120);
    // This runs for changes by the user; the panel's own changes arrive through setKeySlider,
    // which blocks the slider's signals so that they don't come back here as a new setKeySig.
    connect(m_keySlider, &QSlider::valueChanged, this, [this](int value) { m_panel.setKeySig(value); });
    controls->addWidget(m_keySlider);
    auto* layouts = new QButtonGroup(this);
    auto* one = new QRadioButton(tr("One staff"), this);
    auto* two = new QRadioButton(tr("Two staves"), this);
    layouts->addButton(one, 0);
    layouts->addButton(two, 1);
    one->setChecked(true);
    // idClicked answers clicks and not setChecked, so checking the first button above doesn't call
    // changeLayout. The button ids 0 and 1 are the layout tags the panel receives.
    connect(layouts, &QButtonGroup::idClicked, this, [this](int tag) { m_panel.changeLayout(tag); });
    controls->addWidget(one);
    controls->addWidget(two);
    addButton(controls, tr("Zoom out"), [this] { m_panel.changeScale(-1); });
    addButton(controls, tr("Zoom in"), [this] { m_panel.changeScale(1); });
    // Being checkable, the button flips its own mark on a click before stopScroll runs. The panel
    // can then set the mark through setAnimationButton; setChecked emits no clicked signal, so
    // that doesn't call stopScroll again.
    m_animationButton = addButton(controls, tr("Follow"), [this] { m_panel.stopScroll(); });
    m_animationButton->setCheckable(true);
    addButton(controls, tr("Prev label"), [this] { m_panel.prevLabel(); });
    addButton(controls, tr("Next label"), [this] { m_panel.nextLabel(); });
    addButton(controls, tr("Prev event"), [this] { m_panel.prevEvent(); });
    addButton(controls, tr("Next event"), [this] { m_panel.nextEvent(); });
    auto* suivi = new QCheckBox(tr("Follow score"), this);
    connect(suivi, &QCheckBox::toggled, this, [this](bool on) { m_panel.suiviOnOff(on); });
    controls->addWidget(suivi);
    auto* link = new QCheckBox(tr("Link"), this);
    connect(link, &QCheckBox::toggled, this, [this](bool on) { m_panel.qvProLink(on); });
    controls->addWidget(link);
    addButton(controls, tr("Restore tempo"), [this] { m_panel.restoreTempo(); });
    addButton(controls, tr("More lanes"), [this] { m_panel.increaseStaves(); });
    addButton(controls, tr("Save…"), [this] { saveData(); });
    addButton(controls, tr("Open…"), [this] { loadData(); });
    addButton(controls, tr("Listing…"), [this] { printData(); });
    addButton(controls, tr("Groups"), [this] { showDrawer(); });
    controls->addStretch();

    auto* monitorRow = new QHBoxLayout;
    monitorRow->setSpacing(0);
    monitorRow->addWidget(m_strip);
    monitorRow->addWidget(m_scroll, 1);
    auto* column = new QVBoxLayout;
    column->addLayout(monitorRow, 1);
    column->addLayout(controls);
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_dataDrawer);
    top->addLayout(column, 1);

    // What the recording and the panel ask of the window.
    m_recording.display = [this] { m_view->update(); };
    // A change of frame takes over just the width, cut to whole pixels. The height stays that of
    // the viewport, since the vertical scroll bar is switched off.
    m_recording.frameChanged = [this] {
        m_view->resize(static_cast<int>(m_recording.frame().width), m_scroll->viewport()->height());
    };
    m_recording.reloadTable = [this] { m_model->reload(); };
    m_recording.animateScrollTo = [this](float x) { animateTo(x); };
    m_recording.acceptsMouseMovedEvents = [this](bool on) { m_view->setMouseTracking(on); };
    m_panel.setAnimationButton = [this](bool on) { m_animationButton->setChecked(on); };
    m_panel.setKeySlider = [this](int32_t key) {
        const QSignalBlocker quiet(m_keySlider);
        m_keySlider->setValue(key);
    };
    m_panel.display = [this] { m_strip->update(); };
    // QWidget has several update functions, so qOverload<>() picks the one without arguments.
    connect(m_strip, &AntescofoView::dividerMoved, m_view, qOverload<>(&QWidget::update));
    connect(m_view, &AnteScrollingView::hoveredGroup, this, &AntescofoWindow::selectARow);
    // Connected after the view has been set in the scroll area, since followGeometry works on
    // both.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followGeometry(); });
    resize(1000, 420);
}

AntescofoWindow::~AntescofoWindow()
{
    // The hooks go while the child widgets still exist. After this body m_panel is destroyed first
    // and m_recording next, and the children follow in the QWidget base, so a hook left in place
    // could run during that teardown. A new hook that captures the window belongs in this list
    // too.
    m_animation->stop();
    m_recording.display = nullptr;
    m_recording.frameChanged = nullptr;
    m_recording.reloadTable = nullptr;
    m_recording.animateScrollTo = nullptr;
    m_recording.acceptsMouseMovedEvents = nullptr;
    m_panel.setAnimationButton = nullptr;
    m_panel.setKeySlider = nullptr;
    m_panel.display = nullptr;
}

// The window is the button's parent and owns it; the row only places it. The returned pointer is
// for callers that keep the button, and the lambda drops the checked flag that clicked carries.
QAbstractButton* AntescofoWindow::addButton(QLayout* row, const QString& text, std::function<void()> action)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    row->addWidget(button);
    return button;
}

// Brings the view to the viewport's height and then tells it which part is visible, as the
// viewport and the scroll bar's value. The resize comes first so that updateGeometry sees the
// final height.
void AntescofoWindow::followGeometry()
{
    QWidget* viewport = m_scroll->viewport();
    if (m_view->height() != viewport->height())
        m_view->resize(m_view->width(), viewport->height());
    m_view->updateGeometry(viewport, m_scroll->horizontalScrollBar()->value(), 0);
    m_view->update();
}

void AntescofoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QWidget* viewport = m_scroll->viewport();
    const Rect frame = m_recording.frame();
    // A frame narrower than the viewport is widened to fill it: with a viewport of 900, a frame of
    // 600 becomes 900 and one of 1500 stays. The view then takes the width read afresh from the
    // recording, not the copy above, which still has the old value.
    if (frame.width < viewport->width())
        m_recording.setFrame({frame.x, frame.y, static_cast<double>(viewport->width()), frame.height});
    m_view->resize(static_cast<int>(m_recording.frame().width), viewport->height());
    followGeometry();
    m_recording.windowDidResize();
}

// The geometry is passed on again when the window appears, after the base class has handled the
// event.
void AntescofoWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followGeometry();
    m_recording.windowDidResize();
}

void AntescofoWindow::animateTo(float x)
{
    // The view's new width must reach the scroll bar's range first.
    followGeometry();
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // A scroll bar clamps its value to its maximum, so the target must lie in range before the run
    // starts. With a maximum of 800 and x at 950.6, the maximum becomes 950 and the run ends at
    // 950; a larger maximum is kept.
    bar->setMaximum(std::max(bar->maximum(), static_cast<int>(x)));
    // A new target during a run stops that run and starts from where the bar stands now, so the
    // view doesn't jump.
    m_animation->stop();
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(static_cast<int>(x));
    m_animation->start();
}

// A child widget counts as visible only while its window is shown, so this answers false for a
// hidden window even if the pane was opened.
bool AntescofoWindow::drawerShown() const
{
    return m_dataDrawer->isVisible();
}

QString AntescofoWindow::hoverText(int field) const
{
    const QLabel* const fields[] = {m_text1Outlet, m_text2Outlet, m_text3Outlet, m_fatherOutlet};
    // A field number outside 0 to 3 gives an empty string.
    return field >= 0 && field < 4 ? fields[field]->text() : QString();
}

void AntescofoWindow::showDrawer()
{
    m_dataDrawer->setVisible(!m_dataDrawer->isVisible());
}

void AntescofoWindow::selectARow(int row)
{
    const auto& groups = m_recording.gfwdList();
    // The row may come from the mouse or from a caller, so a row outside the current list leaves
    // the fields and the selection as they are. The sign is tested before the cast, which would
    // turn -1 into a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= groups.size())
        return;
    const LMSimpleNote& group = *groups[static_cast<std::size_t>(row)];
    m_text1Outlet->setText(tr("Group"));
    m_text2Outlet->setText(QString::number(group.xAbsolute()));
    m_text3Outlet->setText(QString::fromStdString(group.label()));
    if (static_cast<std::size_t>(group.staffNum()) <= m_recording.fatherNames().size())
        m_fatherOutlet->setText(QString::fromStdString(m_recording.fatherNameAt(group.staffNum())));
    m_table->selectRow(row);
    // Selecting a row doesn't guarantee that it is in view, so the table is also scrolled to it.
    m_table->scrollTo(m_model->index(row, 0));
}

bool AntescofoWindow::saveDataTo(const std::filesystem::path& path)
{
    std::string error;
    if (m_recording.saveData(path, &error))
        return true;
    showAlert("The follower monitor file could not be saved: " + error);
    return false;
}

bool AntescofoWindow::loadDataFrom(const std::filesystem::path& path)
{
    MonitorRecording::ReadError error;
    const bool read = m_recording.loadData(path, &error);
    // The table is reloaded before the result is looked at, so it shows the recording's present
    // list after a failed read as well. Only a successful read goes on to the view's geometry.
    m_model->reload();
    if (!read) {
        showAlert("The follower monitor file could not be read: " + error.message + " (at byte "
            + std::to_string(error.offset) + ")");
        return false;
    }
    followGeometry();
    return true;
}

bool AntescofoWindow::printDataTo(const std::filesystem::path& path)
{
    std::string error;
    if (m_recording.printData(path, &error))
        return true;
    showAlert("The follower monitor listing could not be saved: " + error);
    return false;
}

void AntescofoWindow::saveData()
{
    const QString path = QFileDialog::getSaveFileName(this, tr(saveTitle), monitorDataFolder(), tr("Monitor (*.asd)"));
    if (!path.isEmpty())
        saveDataTo(path.toStdString());
}

void AntescofoWindow::loadData()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Antescofo Monitor"), monitorDataFolder(),
        tr("Monitor (*.asd)"));
    // A cancelled dialog gives an empty path; nothing is read then, but the table is still
    // refreshed.
    if (!path.isEmpty())
        loadDataFrom(path.toStdString());
    else
        m_model->reload();
}

void AntescofoWindow::printData()
{
    const QString path = QFileDialog::getSaveFileName(this, tr(saveTitle), monitorDataFolder(), tr("Text (*.txt)"));
    if (!path.isEmpty())
        printDataTo(path.toStdString());
}

}  // namespace tessarel
