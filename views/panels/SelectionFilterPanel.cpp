/*
 * Builds a tool window whose widgets write into m_controls, and hands that state to a callback on
 * request. A toggled box goes through filterSetType() and then showRows(), which copies every row
 * back, so rows changed along with it show too. Sliders and octave fields write in one direction
 * only. filterImages() reads m_controls rather than the widgets.
 */
#include "views/panels/SelectionFilterPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <utility>

namespace tessarel {

namespace {

// Indexed by row number, so the order must match the row constants that place the sliders beside
// their titles. A missing title would leave a null pointer at the end.
constexpr std::array<const char*, SelectionFilterControls::rowCount> selectionFilterRowTitles {
    "Notes and rests", "All other objects", "Dynamics and hairpins", "Imported graphics",
    "Pitch class 1", "Pitch class 2", "Pitch 1", "Pitch 2"};

QString selectionFilterName(int32_t pitchClass)
{
    const std::string_view name = SelectionFilterControls::filterPitchName(pitchClass);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

SelectionFilterPanel::SelectionFilterPanel(Filter filter, Refocus refocus, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_filter(std::move(filter))
    , m_refocus(std::move(refocus))
{
    setObjectName("FilterPanel");
    setWindowTitle("Selection Filter");
    auto* grid = new QGridLayout(this);
    for (int row = 0; row < SelectionFilterControls::rowCount; ++row) {
        // Created without a parent; adding it to the grid makes the panel its owner.
        auto* box = new QCheckBox(selectionFilterRowTitles[static_cast<std::size_t>(row)]);
        connect(box, &QCheckBox::toggled, this, [this, row](bool on) {
            // setChecked() in showRows() emits toggled for each box it changes. The flag keeps
            // those signals from being written back to m_controls and from starting showRows()
            // again.
            if (m_showing)
                return;
            m_controls.filterSetType(row, on);
            showRows();
        });
        m_rows[static_cast<std::size_t>(row)] = box;
        grid->addWidget(box, row, 0);
    }

    // Makes a slider bound to one setter of m_controls and returns its label through `name`, so
    // one connection serves four sliders with different setters.
    const auto pitchSlider = [this](QLabel*& name, void (SelectionFilterControls::*set)(int32_t)) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(SelectionFilterControls::lowestPitchClass, SelectionFilterControls::highestPitchClass);
        name = new QLabel(selectionFilterName(0));
        name->setMinimumWidth(48);
        // The connected lambda outlives this call, so it keeps its own copy of the label pointer.
        QLabel* shown = name;
        connect(slider, &QSlider::valueChanged, this, [this, shown, set](int value) {
            (m_controls.*set)(value);
            shown->setText(selectionFilterName(value));
        });
        return slider;
    };
    const auto octaveField = [this](int32_t start, void (SelectionFilterControls::*set)(int32_t)) {
        auto* field = new QSpinBox;
        field->setRange(-2, 8);
        // Set before connecting, so the starting value, which came from m_controls, is not sent
        // back to it. A start outside the range would be clamped in the field alone.
        field->setValue(start);
        connect(field, &QSpinBox::valueChanged, this, [this, set](int value) { (m_controls.*set)(value); });
        return field;
    };
    m_pc1Slider = pitchSlider(m_pc1Name, &SelectionFilterControls::filterSetPC1);
    m_pc2Slider = pitchSlider(m_pc2Name, &SelectionFilterControls::filterSetPC2);
    m_p1Slider = pitchSlider(m_p1Name, &SelectionFilterControls::filterSetP1);
    m_p2Slider = pitchSlider(m_p2Name, &SelectionFilterControls::filterSetP2);
    m_oct1 = octaveField(m_controls.octave1(), &SelectionFilterControls::setOctave1);
    m_oct2 = octaveField(m_controls.octave2(), &SelectionFilterControls::setOctave2);
    grid->addWidget(m_pc1Slider, SelectionFilterControls::pitchClass1Row, 1);
    grid->addWidget(m_pc1Name, SelectionFilterControls::pitchClass1Row, 2);
    grid->addWidget(m_pc2Slider, SelectionFilterControls::pitchClass2Row, 1);
    grid->addWidget(m_pc2Name, SelectionFilterControls::pitchClass2Row, 2);
    grid->addWidget(m_p1Slider, SelectionFilterControls::pitch1Row, 1);
    grid->addWidget(m_p1Name, SelectionFilterControls::pitch1Row, 2);
    grid->addWidget(m_oct1, SelectionFilterControls::pitch1Row, 3);
    grid->addWidget(m_p2Slider, SelectionFilterControls::pitch2Row, 1);
    grid->addWidget(m_p2Name, SelectionFilterControls::pitch2Row, 2);
    grid->addWidget(m_oct2, SelectionFilterControls::pitch2Row, 3);

    auto* clear = new QPushButton("Clear");
    m_filterButton = new QPushButton("Filter");
    m_filterButton->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &SelectionFilterPanel::filterClearChecks);
    connect(m_filterButton, &QPushButton::clicked, this, &SelectionFilterPanel::filterImages);
    // Rows count from 0, so row rowCount is the first one below the boxes.
    grid->addWidget(clear, SelectionFilterControls::rowCount, 1);
    grid->addWidget(m_filterButton, SelectionFilterControls::rowCount, 2, 1, 2);
}

void SelectionFilterPanel::filterImages()
{
    // Either callback may be empty, as the refocus one is by default, and calling an empty
    // std::function throws.
    if (m_filter)
        m_filter(m_controls.rows(), m_controls.pitches());
    if (m_refocus)
        m_refocus();
}

void SelectionFilterPanel::filterClearChecks()
{
    // The controls are cleared first because showRows() copies from them. Only the boxes are
    // refreshed; the sliders and octave fields keep their positions.
    m_controls.filterClearChecks();
    showRows();
}

void SelectionFilterPanel::showRows()
{
    m_showing = true;
    for (int row = 0; row < SelectionFilterControls::rowCount; ++row)
        m_rows[static_cast<std::size_t>(row)]->setChecked(m_controls.isOn(row));
    m_showing = false;
}

}  // namespace tessarel
