/*
 * Lets the user choose a meter with two spin boxes and a preview, and hands it to the
 * SignatureHost together with the range settings. The preview holds the meter: a spin box change
 * goes to it through drawTS, its controlsChanged signal sets the spin boxes, and both meter() and
 * Apply read the figures back from it. The range box and the check box are read when Apply runs.
 * The SignatureHost is kept by reference and must outlive the panel.
 */
#include "views/panels/IrrationalTimePanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "views/panels/MeterRangeBox.h"
#include "views/panels/SignatureHost.h"
#include "views/panels/TS2View.h"

namespace tessarel {

IrrationalTimePanel::IrrationalTimePanel(
    SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_signatures(signatures), m_done(std::move(done))
{
    setWindowTitle(QStringLiteral("Irrational Time Signature"));
    setObjectName(QStringLiteral("IrrationalTime"));
    m_numerator = new QSpinBox(this);
    m_numerator->setRange(1, TimeSigChoices::largestFigure);
    m_numerator->setObjectName(QStringLiteral("numeratorOutlet"));
    m_denominator = new QSpinBox(this);
    // The lower limit of 1 keeps a zero beat unit from being entered.
    m_denominator->setRange(1, TimeSigChoices::largestFigure);
    m_denominator->setObjectName(QStringLiteral("denominatorOutlet"));
    m_preview = new TS2View(drawer, m_signatures.timeSigViews(), this);
    m_preview->setObjectName(QStringLiteral("tS2ViewOutlet"));
    connect(m_preview, &TSView::controlsChanged, this, [this](int numerator, int denominator) {
        // Both boxes are silenced before either is set. Otherwise a change from 4/3 to 5/12 would
        // call drawTS halfway through, with the new 5 and the old 3, and the preview would be
        // given 5/3.
        const QSignalBlocker quietNumerator(m_numerator);
        const QSignalBlocker quietDenominator(m_denominator);
        m_numerator->setValue(numerator);
        m_denominator->setValue(denominator);
    });
    // Either box sends both figures, because drawTS takes a whole meter: with 4 and 3 showing,
    // stepping the first to 5 draws 5/3.
    const auto drawTS = [this] { m_preview->drawTS(m_numerator->value(), m_denominator->value()); };
    connect(m_numerator, &QSpinBox::valueChanged, this, drawTS);
    connect(m_denominator, &QSpinBox::valueChanged, this, drawTS);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Beats:"), m_numerator);
    form->addRow(QStringLiteral("Beat unit:"), m_denominator);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview, 0, Qt::AlignTop);
    m_range = new MeterRangeBox(QStringLiteral("tS2"), this);
    m_changeSpine2 = new QCheckBox(QStringLiteral("Change spine only"), this);
    m_changeSpine2->setObjectName(QStringLiteral("changeSpine2Outlet"));
    m_changeSpine2->setToolTip(QStringLiteral("The measures take the meter; the signatures they show stay"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Closing hides the panel without deleting it, so its settings are still there when it is
    // shown again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("applyIrrational"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { doIrrationalTimeSignature(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_range);
    layout->addWidget(m_changeSpine2);
    layout->addLayout(buttons);
    // Runs once the controlsChanged connection is in place, so whatever the preview signals for
    // 4/3 reaches the spin boxes.
    setInitialValues(4, 3);
}

TimeSigChoices::Meter IrrationalTimePanel::meter() const { return {m_preview->numerator(), m_preview->denominator()}; }

void IrrationalTimePanel::setInitialValues(int numerator, int denominator)
{
    m_preview->setInitialValues(numerator, denominator);
}

void IrrationalTimePanel::doIrrationalTimeSignature()
{
    // The check box is read for this call and cleared after it, so the next Apply passes false
    // unless it is ticked again.
    m_signatures.doIrrationalTimeSignature(m_preview->numerator(), m_preview->denominator(), m_range->scope(),
        m_range->toMeasure(), m_range->adjust(), m_range->beam(), m_changeSpine2->isChecked());
    // Spine-only is for one change at a time.
    m_changeSpine2->setChecked(false);
    // Calling an empty std::function throws, so this test is what makes the callback optional.
    if (m_done)
        m_done();
}

QSpinBox* IrrationalTimePanel::tS2ToMeasureOutlet() const { return m_range->toMeasureOutlet(); }

QRadioButton* IrrationalTimePanel::tS2ThisMeasureOutlet(int scope) const { return m_range->scopeButton(scope); }

QComboBox* IrrationalTimePanel::tS2AdjustOutlet() const { return m_range->adjustOutlet(); }

QCheckBox* IrrationalTimePanel::tS2BeamOutlet() const { return m_range->beamOutlet(); }

}  // namespace tessarel
