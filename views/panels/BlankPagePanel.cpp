/*
 * Asks for the size and place of a blank page and passes them to an insertion function. Each count
 * has a spin box and a slider; a change in either runs an update method that sets both and works
 * out the total again. The spin boxes are what the getters and the total read, so the sliders are
 * just a second way to set them. Both buttons hide the panel without destroying it, which is why
 * its values last until the next use.
 */
#include "views/panels/BlankPagePanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editing/structure/BlankMeasures.h"

namespace tessarel {

namespace {

// Bounds of both counts: at least one, as the insertion requires.
constexpr int blankPagePanelMaxSystems = 24;
constexpr int blankPagePanelMaxMeasures = 32;

// Adding the two controls to the row's layout makes them children of the row, though they were
// created with the panel as parent. The slider takes the spare width.
QWidget* blankPagePanelRow(QSpinBox* field, QSlider* slider, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(slider, 1);
    return row;
}

}  // namespace

// Qt::Tool makes the panel a window of its own even when it has a parent.
BlankPagePanel::BlankPagePanel(Insert insert, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_insert(std::move(insert))
{
    setWindowTitle(QStringLiteral("Insert Blank Page"));
    setObjectName(QStringLiteral("BlankPage"));
    m_systems = new QSpinBox(this);
    m_systems->setRange(1, blankPagePanelMaxSystems);
    m_systemSlider = new QSlider(Qt::Horizontal, this);
    m_systemSlider->setRange(1, blankPagePanelMaxSystems);
    m_measures = new QSpinBox(this);
    m_measures->setRange(1, blankPagePanelMaxMeasures);
    m_measureSlider = new QSlider(Qt::Horizontal, this);
    m_measureSlider->setRange(1, blankPagePanelMaxMeasures);
    m_total = new QLabel(this);
    m_where = new QComboBox(this);
    m_where->addItem(QStringLiteral("Before the current page"), 0);
    m_where->addItem(QStringLiteral("After the current page"), 1);

    // A field moves its slider and a slider its field; both update the total.
    connect(m_systems, &QSpinBox::valueChanged, this, [this](int value) { blankUpdateSystems(value); });
    connect(m_systemSlider, &QSlider::valueChanged, this, [this](int value) { blankUpdateSystems(value); });
    connect(m_measures, &QSpinBox::valueChanged, this, [this](int value) { blankUpdateMeasures(value); });
    connect(m_measureSlider, &QSlider::valueChanged, this, [this](int value) { blankUpdateMeasures(value); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Systems:"), blankPagePanelRow(m_systems, m_systemSlider, this));
    form->addRow(QStringLiteral("Measures per system:"), blankPagePanelRow(m_measures, m_measureSlider, this));
    form->addRow(QStringLiteral("Measures in all:"), m_total);
    form->addRow(QStringLiteral("Insert:"), m_where);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* ok = new QPushButton(QStringLiteral("Insert"), this);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelBlankPage(); });
    connect(ok, &QPushButton::clicked, this, [this] { doBlankPage(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Comes after the connections: setValues writes just the spin boxes, and the sliders follow
    // through valueChanged.
    setValues(2, 4, 1);
}

void BlankPagePanel::showPanel()
{
    // show() alone would leave a panel that is already open behind other windows.
    show();
    raise();
    activateWindow();
}

int BlankPagePanel::systems() const { return m_systems->value(); }
int BlankPagePanel::measures() const { return m_measures->value(); }
// Read back from the label, so it is the number on display.
int BlankPagePanel::total() const { return m_total->text().toInt(); }
int BlankPagePanel::where() const { return m_where->currentData().toInt(); }

void BlankPagePanel::setValues(int systems, int measures, int where)
{
    m_systems->setValue(systems);
    m_measures->setValue(measures);
    // Any tag other than 0 counts as after the current page.
    m_where->setCurrentIndex(where == 0 ? 0 : 1);
    // Needed when neither count changes, as no signal then comes. Setting 1 and 1 on a new panel
    // would otherwise leave the label empty.
    updateTotal();
}

void BlankPagePanel::blankUpdateSystems(int value)
{
    // Both controls are silenced while they are set. With the slider moved to 7, the field becomes
    // 7 without calling back here, and the total is made once.
    const QSignalBlocker fieldQuiet(m_systems);
    const QSignalBlocker sliderQuiet(m_systemSlider);
    m_systems->setValue(value);
    m_systemSlider->setValue(value);
    updateTotal();
}

void BlankPagePanel::blankUpdateMeasures(int value)
{
    const QSignalBlocker fieldQuiet(m_measures);
    const QSignalBlocker sliderQuiet(m_measureSlider);
    m_measures->setValue(value);
    m_measureSlider->setValue(value);
    updateTotal();
}

void BlankPagePanel::updateTotal()
{
    // Uses the spin boxes, so callers set those first.
    m_total->setText(QString::number(BlankMeasures::blankTotal(m_systems->value(), m_measures->value())));
}

void BlankPagePanel::doBlankPage()
{
    // Hidden before the insertion starts; the widgets keep their values while hidden, so they can
    // still be read on the next line.
    hide();
    if (m_insert)
        m_insert(systems(), measures(), where());
}

// Nothing is put back: counts changed before Cancel are still there when the panel is shown again.
void BlankPagePanel::cancelBlankPage() { hide(); }

}  // namespace tessarel
