#include "views/panels/MeterRangeBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>

#include "interaction/panels/SignaturePaneLabels.h"

namespace tessarel {

namespace {

QString meterRangeText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MeterRangeBox::MeterRangeBox(const QString& prefix, QWidget* parent) : QGroupBox(QStringLiteral("Apply to"), parent)
{
    setObjectName(prefix + QStringLiteral("ThisMeasureOutlet"));
    auto* group = new QButtonGroup(this);
    auto* grid = new QGridLayout(this);
    for (int scope = 0; scope < 3; ++scope) {
        auto* button = new QRadioButton(meterRangeText(SignaturePaneLabels::meterScopes[static_cast<std::size_t>(scope)]), this);
        m_scope[static_cast<std::size_t>(scope)] = button;
        group->addButton(button, scope);
        grid->addWidget(button, scope, 0);
    }
    m_toMeasure = new QSpinBox(this);
    m_toMeasure->setRange(1, 99999);
    m_toMeasure->setObjectName(prefix + QStringLiteral("ToMeasureOutlet"));
    grid->addWidget(m_toMeasure, 2, 1);
    // The last measure matters only for a range.
    connect(m_scope[2], &QRadioButton::toggled, m_toMeasure, &QWidget::setEnabled);
    m_adjust = new QComboBox(this);
    for (std::string_view text : SignaturePaneLabels::meterAdjust)
        m_adjust->addItem(meterRangeText(text));
    m_adjust->setObjectName(prefix + QStringLiteral("AdjustOutlet"));
    grid->addWidget(m_adjust, 3, 0, 1, 2);
    m_beam = new QCheckBox(QStringLiteral("Beam the changed measures again"), this);
    m_beam->setObjectName(prefix + QStringLiteral("BeamOutlet"));
    grid->addWidget(m_beam, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    setScope(0);
    m_toMeasure->setEnabled(false);
    setAdjust(0);
    setBeam(true);
}

int MeterRangeBox::scope() const
{
    for (int scope = 0; scope < 3; ++scope)
        if (m_scope[static_cast<std::size_t>(scope)]->isChecked())
            return scope;
    return 0;
}

void MeterRangeBox::setScope(int scope)
{
    if (scope >= 0 && scope < 3)
        m_scope[static_cast<std::size_t>(scope)]->setChecked(true);
}

int MeterRangeBox::toMeasure() const { return m_toMeasure->value(); }
void MeterRangeBox::setToMeasure(int measure) { m_toMeasure->setValue(measure); }
int MeterRangeBox::adjust() const { return m_adjust->currentIndex(); }
void MeterRangeBox::setAdjust(int adjust) { m_adjust->setCurrentIndex(adjust == 0 ? 0 : 1); }
bool MeterRangeBox::beam() const { return m_beam->isChecked(); }
void MeterRangeBox::setBeam(bool on) { m_beam->setChecked(on); }

}  // namespace tessarel
