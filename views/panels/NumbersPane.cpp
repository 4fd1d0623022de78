/*
 * Lets the user number measures and pages and delete pages, on three tabs that act through one
 * MeasureHost. The widgets themselves hold the settings: nothing reaches the score until an apply
 * method gathers them, passes them on and calls finish(). Changes to the measure-number settings
 * meanwhile redraw two previews, one for places above the system and one for below. Setters for
 * outside callers change the same widgets and redraw as a click would. Page deletion is handed to
 * a nested pane that shares the host and the done callback.
 */
#include "views/panels/NumbersPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "interaction/panels/MeasureNumberPreview.h"
#include "interaction/panels/SignaturePaneLabels.h"
#include "settings/MeasurementUnits.h"
#include "settings/Preferences.h"
#include "views/panels/DeletePagesPane.h"
#include "views/panels/MNumView.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

namespace {

// A string_view need not end in a zero byte, so the length is passed along with the data.
QString numbersPaneText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Fills a menu in the order of the label array. Callers use the menu's index as the setting's
// value, so reordering the labels would change what a choice means.
template <std::size_t N>
QComboBox* numbersPaneChoice(const std::array<std::string_view, N>& labels, QWidget* parent)
{
    auto* menu = new QComboBox(parent);
    for (std::string_view text : labels)
        menu->addItem(numbersPaneText(text));
    return menu;
}

// The range goes in before the value, since a spin box clamps the value to the range it has at
// that moment; its default of 0 to 99 would cut a larger one.
QSpinBox* numbersPaneField(int low, int high, int value, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setRange(low, high);
    field->setValue(value);
    return field;
}

// The parent is also the connection's context, so the action is dropped when the parent is
// destroyed. That matters because the actions capture the pane that owns these parents.
QPushButton* numbersPaneButton(const QString& title, QWidget* parent, std::function<void()> action)
{
    auto* button = new QPushButton(title, parent);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

}  // namespace

// The measures and the drawer are held by reference and must outlive the pane. The build methods
// create the widgets that the rest of the class uses without null checks, so all three run here,
// before the first preview is drawn.
NumbersPane::NumbersPane(
    MeasureHost& measures, Drawer& drawer, MeasureAsk ask, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_measures(measures), m_drawer(drawer), m_ask(std::move(ask)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("numbersSubview"));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildMeasureNumbers(), QStringLiteral("Measures"));
    tabs->addTab(buildPageNumbers(), QStringLiteral("Pages"));
    tabs->addTab(buildPages(), QStringLiteral("Delete Pages"));
    // The deletion tab shows the score's counts as it comes up.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 2 is the third addTab() call above; moving or inserting a tab means changing this
        // number as well.
        if (index == 2)
            setDeletePage();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    drawMNumber();
}

QWidget* NumbersPane::buildMeasureNumbers()
{
    auto* page = new QWidget(this);
    m_which = numbersPaneChoice(SignaturePaneLabels::numberWhich, page);
    // Set before the signals are connected, so no preview is drawn while the page is half built.
    m_which->setCurrentIndex(1);
    m_every = numbersPaneField(1, 100, 5, page);
    m_position = numbersPaneChoice(SignaturePaneLabels::numberPositions, page);
    m_style = numbersPaneChoice(SignaturePaneLabels::numberStyles, page);
    m_format = numbersPaneChoice(SignaturePaneLabels::numberFormats, page);
    m_format->setObjectName(QStringLiteral("mNumTypeOutlet"));
    // Distance and horizontal offset may be negative, as both are measured in steps from a
    // position rather than being sizes.
    m_distance = numbersPaneField(-20, 40, 3, page);
    m_horizontal = numbersPaneField(-40, 40, 0, page);
    auto* places = new QGroupBox(QStringLiteral("Places"), page);
    auto* placeGrid = new QGridLayout(places);
    // The tag is the box's row, its index in m_places and the place number given to
    // setMNumAbove(). Rows 3 and 4 get a number field beside them further down, so the label order
    // and those rows belong together.
    for (int tag = 0; tag < 5; ++tag) {
        auto* cell = new QCheckBox(numbersPaneText(SignaturePaneLabels::numberPlaces[static_cast<std::size_t>(tag)]), places);
        m_places[static_cast<std::size_t>(tag)] = cell;
        placeGrid->addWidget(cell, tag, 0);
        // clicked is used because it comes only from the user. setMNumAbove() checks and unchecks
        // boxes itself, and those changes must not count as new clicks.
        connect(cell, &QCheckBox::clicked, this, [this, tag] { setMNumAbove(tag); });
    }
    m_places[0]->setChecked(true);
    m_above1 = numbersPaneField(1, 80, 1, places);
    m_above2 = numbersPaneField(1, 80, 2, places);
    m_above1->setObjectName(QStringLiteral("mNumAbove1Outlet"));
    m_above2->setObjectName(QStringLiteral("mNumAbove2Outlet"));
    placeGrid->addWidget(m_above1, 3, 1);
    placeGrid->addWidget(m_above2, 4, 1);
    // Both previews exist before any signal that redraws them is connected, because drawMNumber()
    // uses them without a check.
    m_preview = new MNumView(page, &m_drawer);
    m_preview->setObjectName(QStringLiteral("mNumViewOutlet"));
    m_preview->setToolTip(QStringLiteral("Above the system"));
    m_preview2 = new MNumView(page, &m_drawer);
    m_preview2->setObjectName(QStringLiteral("mNumView2Outlet"));
    m_preview2->setToolTip(QStringLiteral("Below the system"));
    m_showFirst = new QCheckBox(QStringLiteral("Number the first measure"), page);
    m_showFirst->setObjectName(QStringLiteral("showFirstOutlet"));
    // Only the settings the preview draws are connected. The interval, the two system numbers and
    // the first-measure box are not read by drawMNumber(), so changing them needs no redraw.
    for (QComboBox* menu : {m_which, m_position, m_style, m_format})
        connect(menu, &QComboBox::currentIndexChanged, this, [this] { drawMNumber(); });
    for (QSpinBox* field : {m_distance, m_horizontal})
        connect(field, &QSpinBox::valueChanged, this, [this] { drawMNumber(); });
    // The interval applies only to the third choice, index 2. The start index is 1 and its signal
    // went unheard, so the field is disabled by hand on the next line.
    connect(m_which, &QComboBox::currentIndexChanged, this, [this](int which) { m_every->setEnabled(which == 2); });
    m_every->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numbered:"), m_which);
    form->addRow(QStringLiteral("Every:"), m_every);
    form->addRow(QStringLiteral("Position:"), m_position);
    form->addRow(QStringLiteral("Style:"), m_style);
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(QStringLiteral("Distance (steps):"), m_distance);
    form->addRow(QStringLiteral("Horizontal (steps):"), m_horizontal);
    form->addRow(QString(), m_showFirst);
    auto* apply = numbersPaneButton(QStringLiteral("Apply"), page, [this] { doMeasureNumbers(); });
    apply->setObjectName(QStringLiteral("doMeasureNumbers"));
    // Within a dialog this makes Enter press Apply.
    apply->setDefault(true);

    // This number belongs to the cursor's measure and has its own Set button, yet
    // measureNumberValues() sends it along with Apply too.
    m_firstMeasure = numbersPaneField(-999, 9999, 1, page);
    auto* count = new QGroupBox(QStringLiteral("The cursor's measure"), page);
    auto* countRow = new QHBoxLayout(count);
    countRow->addWidget(new QLabel(QStringLiteral("Number:"), count));
    countRow->addWidget(m_firstMeasure);
    countRow->addWidget(numbersPaneButton(QStringLiteral("Set"), count, [this] { setMeasureNumberTo(); }));
    countRow->addStretch(1);
    countRow->addWidget(numbersPaneButton(QStringLiteral("Exclude"), count, [this] {
        m_measures.excludeMeasure();
        finish();
    }));
    countRow->addWidget(numbersPaneButton(QStringLiteral("Include"), count, [this] {
        m_measures.includeMeasure();
        finish();
    }));

    auto* right = new QVBoxLayout;
    auto* previews = new QHBoxLayout;
    previews->addWidget(m_preview);
    previews->addWidget(m_preview2);
    right->addLayout(previews);
    right->addWidget(places);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(right);
    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    applyRow->addWidget(apply);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(applyRow);
    layout->addWidget(count);
    layout->addStretch(1);
    return page;
}

QWidget* NumbersPane::buildPageNumbers()
{
    auto* page = new QWidget(this);
    m_pageLocation = numbersPaneChoice(SignaturePaneLabels::pageNumberPlaces, page);
    m_pageCorner = numbersPaneChoice(SignaturePaneLabels::pageNumberCorners, page);
    m_pageLocation->setObjectName(QStringLiteral("pNumLocOutlet"));
    m_pageCorner->setObjectName(QStringLiteral("pNumCornerOutlet"));
    m_firstPage = numbersPaneField(-999, 9999, 1, page);
    // The unit only picks the suffix here; the numbers are not converted. Anything other than
    // inches, centimetres or picas is shown as points.
    const std::string_view unitName = unit() == MeasurementUnit::Inches        ? "in"
                                      : unit() == MeasurementUnit::Centimeters ? "cm"
                                      : unit() == MeasurementUnit::Picas       ? "pc"
                                                                               : "pt";
    // Captures by reference, which is fine because it is called only within this method.
    const auto inset = [&] {
        auto* field = new QDoubleSpinBox(page);
        field->setRange(0.0, 1000.0);
        field->setDecimals(2);
        field->setSuffix(QStringLiteral(" ") + numbersPaneText(unitName));
        return field;
    };
    m_insetX = inset();
    m_insetY = inset();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Place:"), m_pageLocation);
    form->addRow(QStringLiteral("Corner:"), m_pageCorner);
    form->addRow(QStringLiteral("First page number:"), m_firstPage);
    form->addRow(QStringLiteral("Inset left and right:"), m_insetX);
    form->addRow(QStringLiteral("Inset top and bottom:"), m_insetY);
    // A corner can be chosen only from the third place on, index 2 or higher. The menu starts at
    // index 0 without sending a signal, so the corner is disabled explicitly below.
    connect(m_pageLocation, &QComboBox::currentIndexChanged, this,
        [this](int location) { m_pageCorner->setEnabled(location >= 2); });
    m_pageCorner->setEnabled(false);
    auto* apply = numbersPaneButton(QStringLiteral("Apply"), page, [this] { doPageNumbers(); });
    apply->setObjectName(QStringLiteral("doPageNumbers"));
    auto* row = new QHBoxLayout;
    row->addWidget(numbersPaneButton(QStringLiteral("Hide on This Page"), page, [this] {
        m_measures.hidePageNumber();
        finish();
    }));
    row->addWidget(numbersPaneButton(QStringLiteral("Show on This Page"), page, [this] {
        m_measures.showPageNumber();
        finish();
    }));
    row->addStretch(1);
    row->addWidget(apply);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget* NumbersPane::buildPages()
{
    // The nested pane gets the same done callback, so its actions report to the same place as this
    // pane's. The pointer is kept for the forwarding methods at the end.
    m_pages = new DeletePagesPane(m_measures, m_ask, m_done, this);
    return m_pages;
}

// Asks the preferences at each call and keeps no copy of the unit.
int NumbersPane::unit() const { return m_measures.preferences().measurementUnit(); }

void NumbersPane::finish()
{
    if (m_done)
        m_done();
}

// Settles the place boxes after a click. The clicked box has already changed, so cells holds the
// state after the click; placesAfterClick() decides from it and the tag which boxes end up
// checked. The result is written back silently and the preview is drawn once, when all five agree.
void NumbersPane::setMNumAbove(int tag)
{
    std::array<bool, 5> cells {};
    for (std::size_t index = 0; index < cells.size(); ++index)
        cells[index] = m_places[index]->isChecked();
    cells = MeasureNumberPreview::placesAfterClick(cells, tag);
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const QSignalBlocker quiet(m_places[index]);
        m_places[index]->setChecked(cells[index]);
    }
    drawMNumber();
}

// Draws both previews from the widgets' present state, so it can be called at any time after
// construction. The second set of values is copied once the shared settings are in and before any
// row is set; each preview then fills in all three of its own rows.
void NumbersPane::drawMNumber()
{
    MNumView::Values values;
    values.style = m_style->currentIndex();
    values.distance = m_distance->value();
    values.location = m_position->currentIndex();
    values.which = m_which->currentIndex();
    values.hOffset = m_horizontal->value();
    values.numberType = m_format->currentIndex();
    // The first preview shows the places above, the second the place below.
    MNumView::Values below = values;
    // Boxes 0, 3 and 4 all light the top row, since the preview shows one system and cannot tell
    // which systems are meant. With only box 4 checked, row 0 is on in the first preview and the
    // second stays without a number.
    values.locationRows[0] = m_places[0]->isChecked() || m_places[3]->isChecked() || m_places[4]->isChecked();
    values.locationRows[1] = false;
    values.locationRows[2] = m_places[2]->isChecked();
    // The number in the measure-number font of the preferences.
    const Preferences::FontChoice chosen = m_measures.preferences().measureNumberFont();
    const QFont numberFont = QtFontPanel::fontOf({chosen.name, chosen.size});
    m_preview->drawMNumber(values, numberFont);
    below.locationRows[0] = false;
    // Box 1 is the only one this preview shows, in its middle row.
    below.locationRows[1] = m_places[1]->isChecked();
    below.locationRows[2] = false;
    m_preview2->drawMNumber(below, numberFont);
}

namespace {

// Selects an entry on behalf of a caller. A tag outside the menu, such as -1 or the entry count
// itself, leaves the choice as it was, where setCurrentIndex() would clear it. Signals are blocked
// so the caller draws once, which also means that anything else tied to the menu has to be updated
// by the caller.
void numbersPaneChoose(QComboBox* menu, int tag)
{
    if (tag < 0 || tag >= menu->count())
        return;
    const QSignalBlocker quiet(menu);
    menu->setCurrentIndex(tag);
}

}  // namespace

void NumbersPane::setMNumLocation(int tag)
{
    numbersPaneChoose(m_position, tag);
    drawMNumber();
}

void NumbersPane::setMNumType(int tag)
{
    numbersPaneChoose(m_format, tag);
    drawMNumber();
}

void NumbersPane::setMNumWhich(int tag)
{
    numbersPaneChoose(m_which, tag);
    // The menu's signal was blocked, so the handler that enables the interval field did not run
    // and its rule is repeated here.
    m_every->setEnabled(m_which->currentIndex() == 2);
    drawMNumber();
}

void NumbersPane::setMNumStyle(int tag)
{
    numbersPaneChoose(m_style, tag);
    drawMNumber();
}

// These return menu indices, the same numbers the setters above take.
int NumbersPane::mNumLocation() const { return m_position->currentIndex(); }
int NumbersPane::mNumWhich() const { return m_which->currentIndex(); }
int NumbersPane::mNumStyle() const { return m_style->currentIndex(); }
int NumbersPane::mNumType() const { return m_format->currentIndex(); }
int NumbersPane::horizontalOffset() const { return m_horizontal->value(); }

// The field clamps to -40 to 40, so 60 becomes 40. Its signal redraws only when the value changes;
// the explicit call redraws in the other case as well.
void NumbersPane::setMNumOffset(int value)
{
    m_horizontal->setValue(value);
    drawMNumber();
}

// Works like the offset but with limits of -20 to 40, so -30 is kept as -20.
void NumbersPane::setMNumDistance(int value)
{
    m_distance->setValue(value);
    drawMNumber();
}

// Collects the settings from the widgets without changing anything. Disabled fields are included:
// the interval is filled in even when the choice of measures does not use it.
MeasureHost::MeasureNumberPane NumbersPane::measureNumberValues() const
{
    MeasureHost::MeasureNumberPane pane;
    pane.position = m_position->currentIndex();
    pane.which = m_which->currentIndex();
    pane.style = m_style->currentIndex();
    pane.distance = m_distance->value();
    pane.every = m_every->value();
    // The loop runs over the length of aboveSystem, which therefore must not exceed the number of
    // place boxes.
    for (std::size_t index = 0; index < pane.aboveSystem.size(); ++index)
        pane.aboveSystem[index] = m_places[index]->isChecked();
    pane.firstMeasure = m_firstMeasure->value();
    pane.above1 = m_above1->value();
    pane.above2 = m_above2->value();
    pane.horizontal = m_horizontal->value();
    pane.format = m_format->currentIndex();
    pane.showFirst = m_showFirst->isChecked();
    return pane;
}

void NumbersPane::doMeasureNumbers()
{
    m_measures.doMeasureNumbers(measureNumberValues());
    finish();
}

// The host answers with a number, and the field is set to that instead of keeping what was typed.
// Nothing listens to this field's changes, so writing to it does not start another round.
void NumbersPane::setMeasureNumberTo()
{
    m_firstMeasure->setValue(m_measures.setMeasureNumberTo(m_firstMeasure->value()));
    finish();
}

// The insets are passed as typed together with the unit they are in, leaving conversion to the
// host. The corner is sent even while its menu is disabled.
void NumbersPane::doPageNumbers()
{
    m_measures.doPageNumbers(m_pageLocation->currentIndex(), m_pageCorner->currentIndex(), m_firstPage->value(),
        static_cast<float>(m_insetX->value()), static_cast<float>(m_insetY->value()), unit());
    finish();
}

// These forward to the nested pane, which exists from construction on, so m_pages needs no check.
QSpinBox* NumbersPane::deleteAllPagesOutlet() const { return m_pages->deleteAllPagesOutlet(); }
QLabel* NumbersPane::lastPageOutlet() const { return m_pages->lastPageOutlet(); }
void NumbersPane::setDeletePage() { m_pages->setDeletePage(); }
void NumbersPane::deleteLastPage() { m_pages->deleteLastPage(); }
void NumbersPane::deleteAllPages() { m_pages->deleteAllPages(); }

}  // namespace tessarel
