/*
 * Keeps a form of widgets and an ExtractControls object in step. A change in most widgets runs
 * readControls, which copies the whole form into the controls, and then refresh, which has the
 * controls recompute the derived sizes and writes the values back to the form. Writing back fires
 * the same signals, so m_refreshing is set meanwhile and the handlers of those signals return at
 * once. The density slider and the presets enter this cycle by their own routes. The Extract
 * button reads the form once more and calls the given function, which takes no arguments; the
 * values are in the controls by then.
 */
#include "views/panels/ExtractPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <array>

#include "interaction/panels/ExtractControls.h"

namespace tessarel {

namespace {

// The pop-up's names by paper index; empty names are separators.
constexpr std::array<const char*, ExtractControls::paperCount> extractPanelPapers {"US Letter", "US Legal",
    "Tabloid", "Ledger", "", "Executive", "B4 (JIS)", "", "A3", "A4", "A5", "A6", "", "B3", "B4", "B5", "B6", "",
    "Folio", "Octavo", "Quarto", "", "Band", "Orchestra", "Custom"};

// The range also clamps values set from code. A stored density of 250 would show as 200 in its
// field, and the next readControls would write 200 back to the controls.
QSpinBox* extractPanelSpin(int low, int high, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setRange(low, high);
    return field;
}

// Margins are held to two decimals, so a stored value with more digits is rounded when shown, and
// the rounded number is stored at the next read.
QDoubleSpinBox* extractPanelMargin(QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(0.0, 100.0);
    field->setDecimals(2);
    field->setSingleStep(0.25);
    return field;
}

}  // namespace

// The controls are kept by reference and must outlive the panel.
ExtractPanel::ExtractPanel(ExtractControls& controls, Extract extract, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_controls(controls), m_extract(std::move(extract))
{
    setWindowTitle(QStringLiteral("Extract Part"));
    setObjectName(QStringLiteral("ExtractPanel"));

    m_paper = new QComboBox(this);
    for (int index = 0; index < ExtractControls::paperCount; ++index) {
        const char* name = extractPanelPapers[static_cast<std::size_t>(index)];
        if (*name == '\0') {
            // A separator carries no item data, so a paper index with an empty name can be neither
            // read from the box nor found in it.
            m_paper->insertSeparator(m_paper->count());
            continue;
        }
        // The paper index travels as item data, and both readControls and refresh go by it rather
        // than by the item's position.
        m_paper->addItem(QString::fromUtf8(name), index);
    }
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), this);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), this);
    m_reduction = new QSlider(Qt::Horizontal, this);
    // One slider step stands for two percent, so the positions 0-100 cover 0-200 %.
    m_reduction->setRange(0, 100);
    m_reductionShown = new QLabel(this);
    m_pageSize = new QLabel(this);
    m_systems = extractPanelSpin(1, 30, this);
    m_staves = extractPanelSpin(1, 80, this);
    m_firstStaff = extractPanelSpin(1, 80, this);
    m_imageSize = extractPanelSpin(6, 72, this);
    m_distance = new QLabel(this);
    m_marginTop = extractPanelMargin(this);
    m_marginBottom = extractPanelMargin(this);
    m_marginLeft = extractPanelMargin(this);
    m_marginRight = extractPanelMargin(this);
    m_brace = new QComboBox(this);
    // The position of an item is the value stored in the controls, here and in the label and
    // "Then" boxes, so reordering the items would change what a stored value means.
    m_brace->addItems({QStringLiteral("None"), QStringLiteral("Bracket"), QStringLiteral("Brace")});
    m_labels = new QComboBox(this);
    m_labels->addItems({QStringLiteral("Source labels"), QStringLiteral("First system only"), QStringLiteral("None")});
    m_calcMeasures = new QCheckBox(QStringLiteral("Calculate measures"), this);
    m_compress = new QCheckBox(QStringLiteral("Compress empty measures into multi-measure rests"), this);
    m_density = extractPanelSpin(0, 200, this);
    m_density->setObjectName(QStringLiteral("densityField"));
    m_densitySlider = new QSlider(Qt::Horizontal, this);
    m_densitySlider->setObjectName(QStringLiteral("densitySlider"));
    // The slider ends at 50 although the field goes to 200; larger densities can be entered in the
    // field alone.
    m_densitySlider->setRange(0, 50);
    m_densityChoice = new QComboBox(this);
    m_densityChoice->setObjectName(QStringLiteral("densityChoice"));
    m_densityChoice->setToolTip(QStringLiteral("Density presets"));
    // The tag is kept as item data and the label is worked out from it: tag 0 gives 5 * 5 + 10 =
    // 35, tag 3 gives 5 * 2 + 10 = 20, and tag 5 gives 10.
    for (int tag = 0; tag <= 5; ++tag)
        m_densityChoice->addItem(QString::number(5 * (5 - tag) + 10), tag);
    m_emptyMeasures = extractPanelSpin(0, 50, this);
    m_create = new QComboBox(this);
    m_create->addItems({QStringLiteral("Leave open"), QStringLiteral("Miniaturize"), QStringLiteral("Save"),
        QStringLiteral("Save and close")});

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    auto* reduction = new QHBoxLayout;
    reduction->addWidget(m_reduction, 1);
    reduction->addWidget(m_reductionShown);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Paper:"), m_paper);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    form->addRow(QStringLiteral("Print reduction:"), reduction);
    form->addRow(QStringLiteral("Page size:"), m_pageSize);
    form->addRow(QStringLiteral("Systems per page:"), m_systems);
    form->addRow(QStringLiteral("Staves per system:"), m_staves);
    form->addRow(QStringLiteral("First staff:"), m_firstStaff);
    form->addRow(QStringLiteral("Staff size (points):"), m_imageSize);
    form->addRow(QStringLiteral("Distance (spaces):"), m_distance);
    form->addRow(QStringLiteral("Top margin:"), m_marginTop);
    form->addRow(QStringLiteral("Bottom margin:"), m_marginBottom);
    form->addRow(QStringLiteral("Left margin:"), m_marginLeft);
    form->addRow(QStringLiteral("Right margin:"), m_marginRight);
    form->addRow(QStringLiteral("Brace:"), m_brace);
    form->addRow(QStringLiteral("Labels:"), m_labels);
    auto* density = new QHBoxLayout;
    density->addWidget(m_density);
    density->addWidget(m_densitySlider, 1);
    density->addWidget(m_densityChoice);
    form->addRow(QStringLiteral("Density:"), density);
    form->addRow(QStringLiteral("Objects in an empty measure:"), m_emptyMeasures);
    form->addRow(QString(), m_calcMeasures);
    form->addRow(QString(), m_compress);
    form->addRow(QStringLiteral("Then:"), m_create);
    auto* go = new QPushButton(QStringLiteral("Extract"), this);
    go->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The form is filled before the signals are connected. Connected earlier, the range and item
    // calls above could have set off a read of a half-built form and overwritten the controls with
    // widget defaults.
    refresh();
    const auto changed = [this] {
        // Part-way through refresh some widgets still show old values; reading the form then would
        // put those back into the controls.
        if (m_refreshing)
            return;
        readControls();
        refresh();
    };
    connect(m_paper, &QComboBox::currentIndexChanged, this, changed);
    // One button is enough: the two share a parent and exclude each other, so Portrait toggles
    // whichever is clicked. Landscape, which readControls looks at, already has its new state by
    // then.
    connect(m_portrait, &QRadioButton::toggled, this, changed);
    connect(m_reduction, &QSlider::valueChanged, this, changed);
    for (QSpinBox* field : {m_systems, m_staves, m_firstStaff, m_imageSize, m_density, m_emptyMeasures})
        connect(field, &QSpinBox::valueChanged, this, changed);
    for (QDoubleSpinBox* field : {m_marginTop, m_marginBottom, m_marginLeft, m_marginRight})
        connect(field, &QDoubleSpinBox::valueChanged, this, changed);
    for (QComboBox* choice : {m_brace, m_labels, m_create})
        connect(choice, &QComboBox::currentIndexChanged, this, changed);
    connect(m_calcMeasures, &QCheckBox::toggled, this, changed);
    // The slider moves the field, which the controls read; a preset sets both.
    connect(m_densitySlider, &QSlider::valueChanged, this, [this](int value) {
        // Setting the field fires its own valueChanged, which runs the shared handler. If the
        // field already holds the value nothing fires, and the exchange ends there.
        if (!m_refreshing)
            m_density->setValue(value);
    });
    // activated comes from the user's choice and not from code, and it comes even when the same
    // preset is picked again, so a preset can be reapplied after the density was changed by hand.
    // readControls does not look at this box.
    connect(m_densityChoice, &QComboBox::activated, this, [this](int index) {
        // The preset goes straight into the controls without a readControls, which would store the
        // old density still in the field. The other widgets' changes were read as they happened.
        m_controls.setDensity(m_densityChoice->itemData(index).toInt());
        refresh();
    });
    connect(m_compress, &QCheckBox::toggled, this, changed);
    connect(go, &QPushButton::clicked, this, [this] { doExtract(); });
}

// Copies the whole form, whichever widget changed. The page size and distance labels are left out,
// since refresh has the controls work them out.
void ExtractPanel::readControls()
{
    ExtractControls& c = m_controls;
    const QVariant paper = m_paper->currentData();
    // The data is invalid when no paper is selected; the paper stored before then stays.
    if (paper.isValid())
        c.exPaperSelection = paper.toInt();
    c.exOrientation = m_landscape->isChecked() ? 1 : 0;
    // Slider position 37 is stored as 74 percent, and refresh halves it again.
    c.exPrintReduction = m_reduction->value() * 2;
    c.exPrintDisplay = c.exPrintReduction;
    c.exSPPOutlet = m_systems->value();
    c.exSPSOutlet = m_staves->value();
    c.exStaffIDOutlet = m_firstStaff->value();
    c.exImageSizeOutlet = m_imageSize->value();
    c.exMarginTOutlet = m_marginTop->value();
    c.exMarginBOutlet = m_marginBottom->value();
    c.exMarginLOutlet = m_marginLeft->value();
    c.exMarginROutlet = m_marginRight->value();
    c.exBraceOutlet = m_brace->currentIndex();
    c.exLabelOutlet = m_labels->currentIndex();
    c.exCalcMeasuresOutlet = m_calcMeasures->isChecked();
    c.exCompressRestsOutlet = m_compress->isChecked();
    c.densityField = m_density->value();
    // Taken from the field rather than the slider widget, which stops at 50 and would misreport a
    // density of 120.
    c.densitySlider = c.densityField;
    c.emptyMeasuresOutlet = m_emptyMeasures->value();
    c.exCreateOutlet = m_create->currentIndex();
}

void ExtractPanel::refresh()
{
    // Must be set before the first widget changes and cleared after the last. A return in between
    // would leave it set, and the panel would ignore later input.
    m_refreshing = true;
    ExtractControls& c = m_controls;
    // Recomputed before the labels below are written, so that they show sizes matching the present
    // values.
    c.exCalcPaperSize();
    c.exCalcDistance();
    const int paperItem = m_paper->findData(c.exPaperSelection);
    // findData gives -1 for an index without an item, such as 4, which is a separator; the box
    // then keeps its selection.
    if (paperItem >= 0)
        m_paper->setCurrentIndex(paperItem);
    // The checked button of an exclusive pair ignores setChecked(false); checking the other one is
    // what moves the choice. Both calls are needed to cover both directions.
    m_portrait->setChecked(c.exOrientation == 0);
    m_landscape->setChecked(c.exOrientation != 0);
    // The division drops an odd percent: 75 puts the slider at 37, and the next readControls
    // stores 74. Until then the label still shows the stored exPrintDisplay.
    m_reduction->setValue(c.exPrintReduction / 2);
    m_reductionShown->setText(QStringLiteral("%1 %").arg(c.exPrintDisplay));
    m_pageSize->setText(QStringLiteral("%1 × %2").arg(c.exPageSizeWOutlet).arg(c.exPageSizeHOutlet));
    m_systems->setValue(c.exSPPOutlet);
    m_staves->setValue(c.exSPSOutlet);
    m_firstStaff->setValue(c.exStaffIDOutlet);
    m_imageSize->setValue(c.exImageSizeOutlet);
    m_distance->setText(QString::number(c.exDistanceOutlet));
    m_marginTop->setValue(c.exMarginTOutlet);
    m_marginBottom->setValue(c.exMarginBOutlet);
    m_marginLeft->setValue(c.exMarginLOutlet);
    m_marginRight->setValue(c.exMarginROutlet);
    m_brace->setCurrentIndex(c.exBraceOutlet);
    m_labels->setCurrentIndex(c.exLabelOutlet);
    m_calcMeasures->setChecked(c.exCalcMeasuresOutlet);
    m_compress->setChecked(c.exCompressRestsOutlet);
    m_density->setValue(c.densityField);
    // For a density of 120 the slider stops at 50. Its signal is ignored because m_refreshing is
    // set; otherwise it would push 50 into the field.
    m_densitySlider->setValue(c.densitySlider);
    m_emptyMeasures->setValue(c.emptyMeasuresOutlet);
    m_create->setCurrentIndex(c.exCreateOutlet);
    m_refreshing = false;
}

// Reads the form itself, so a direct call also works on what the widgets show. It does not refresh
// afterwards, so changes the function makes to the controls stay unseen until the next refresh.
void ExtractPanel::doExtract()
{
    readControls();
    if (m_extract)
        m_extract();
}

}  // namespace tessarel
