/*
 * Builds the transport panel and keeps its tempo widgets in step with the TransportControls it
 * owns. A tempo from the slider, the field, the metronome strip or a public method goes into the
 * controls first, and showTempo then writes their values back to all the widgets. A flag stops the
 * slider from treating that write-back as user input. The play, play-from and pause buttons are
 * only created, enabled and checked here; their clicks are connected elsewhere.
 */
#include "views/panels/TransportController.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include <utility>

#include "views/panels/CounterSmView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/MetronomeView.h"
#include "views/panels/TransportButton.h"

namespace tessarel {
namespace {

// The highest slider position gives 420, the most adjustTempo allows.
constexpr int highestPosition = 88;

}  // namespace

// Most widgets are made without a parent; adding the nested layouts to the grid makes the panel
// their owner. The grid rows are 0 counters, 1 field and slider, 2 metronome strip and 3 buttons,
// which is not the order they are built in. showTempo comes last because it uses the field, the
// slider and the strip without null checks.
TransportController::TransportController(TransportControls::TempoSink sink, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controls(std::move(sink))
{
    setObjectName("TransportPanel");
    setWindowTitle("Transport");
    auto* layout = new QGridLayout(this);

    m_measureBeatDisplay = new MeasureBeatSmView;
    m_measureBeatDisplay->setObjectName(QStringLiteral("transportBeatCounter"));
    m_counterDisplay = new CounterSmView;
    m_counterDisplay->setObjectName(QStringLiteral("transportCounter"));
    auto* counters = new QHBoxLayout;
    counters->addWidget(m_measureBeatDisplay);
    counters->addSpacing(12);
    counters->addWidget(m_counterDisplay);
    counters->addStretch(1);
    layout->addLayout(counters, 0, 0, 1, 2);

    m_metronomeView = new MetronomeView;
    m_centreTempoOutlet = new QLineEdit;
    m_centreTempoOutlet->setObjectName(QStringLiteral("centreTempoOutlet"));
    m_centreTempoOutlet->setReadOnly(true);
    m_centreTempoOutlet->setAlignment(Qt::AlignCenter);
    m_centreTempoOutlet->setMaximumWidth(44);
    m_centreTempoOutlet->setToolTip(QStringLiteral("Centre tempo"));
    // The strip gets a pointer to the field, but the field is laid out here and belongs to the
    // panel.
    m_metronomeView->setCentreTempoOutlet(m_centreTempoOutlet);
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_metronomeView);
    strip->addWidget(m_centreTempoOutlet);
    layout->addLayout(strip, 2, 0, 1, 2);

    m_metronomeOutlet = new QDoubleSpinBox;
    m_metronomeOutlet->setRange(0.0, 4096.0);
    // With no decimals the field shows whole numbers: a tempo of 92.4 reads 92.
    m_metronomeOutlet->setDecimals(0);
    m_metronomeOutlet->setPrefix("\u2669 = ");
    m_metronomeSlider = new QSlider(Qt::Horizontal);
    m_metronomeSlider->setRange(0, highestPosition);
    layout->addWidget(m_metronomeOutlet, 1, 0);
    layout->addWidget(m_metronomeSlider, 1, 1);

    auto* buttons = new QHBoxLayout;
    // Each shows play (or play from, or pause) off and its stop (or lit pause) on.
    m_playButton = new TransportButton("newPlay", "ltPlayEdge.tiff", "ltStopEdge.tiff");
    m_playButton->setToolTip("Play");
    m_playFromButton = new TransportButton("newPlayFrom", "ltPlayFromMid.tiff", "ltStopMid.tiff");
    m_playFromButton->setToolTip("Play From");
    m_pauseButton = new TransportButton("newPause", "ltPause.tiff", "ltPauseH.tiff");
    m_pauseButton->setToolTip("Pause");
    // Disabled until the owner connects them to the transport.
    for (QPushButton* button : {m_playButton, m_playFromButton, m_pauseButton}) {
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, 3, 0, 1, 2);

    // valueChanged also fires when showTempo moves the slider, hence the guard. Without it a tempo
    // from outside would come back as the tempo of the nearest slider step.
    connect(m_metronomeSlider, &QSlider::valueChanged, this, [this](int position) {
        if (m_showing)
            return;
        m_controls.transportChangeTempoFromSlider(position);
        showTempo();
    });
    // editingFinished comes on Return or when the field loses focus, not from setValue, so no
    // guard is needed here.
    connect(m_metronomeOutlet, &QDoubleSpinBox::editingFinished, this, [this] {
        m_controls.transportChangeTempoFromField(static_cast<float>(m_metronomeOutlet->value()));
        showTempo();
    });
    connect(m_metronomeView, &MetronomeView::tempoPicked, this, [this](float tempo) {
        m_controls.updateFromMetronomeView(tempo);
        showTempo();
    });
    showTempo();
}

// Copies the controls' state to the widgets and never changes the controls. The flag must cover
// the slider's setValue and be cleared at the end; an early return in between would leave the
// slider without effect.
void TransportController::showTempo()
{
    m_showing = true;
    m_metronomeOutlet->setValue(m_controls.metronomeOutlet());
    m_metronomeSlider->setValue(m_controls.metronomeSlider());
    m_metronomeView->changeCentreTempo(m_controls.metronomeCentreTempo());
    m_metronomeView->setMetronomeTempo(m_controls.metronomeTempo());
    m_showing = false;
}

void TransportController::openTransportPanel()
{
    // isVisible stays true for a panel covered by another window, so a call then hides it, and the
    // next one shows it in front.
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
}

// Disabled buttons ignore clicks and paint at reduced opacity, so this changes both behaviour and
// look.
void TransportController::setButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {m_playButton, m_playFromButton, m_pauseButton})
        button->setEnabled(enabled);
}

void TransportController::showButtons(bool play, bool playFrom, bool pause)
{
    const std::pair<QPushButton*, bool> states[] = {{m_playButton, play}, {m_playFromButton, playFrom}, {m_pauseButton, pause}};
    for (const auto& [button, on] : states) {
        // setChecked would emit toggled, and a listener could take that for a user action. The
        // blocker lasts for one pass of the loop; the repaint does not depend on signals, so the
        // new image still appears.
        const QSignalBlocker quiet(button);
        button->setChecked(on);
    }
}

// Use this and the methods below rather than controls() to change the tempo from outside: a change
// made directly on the controls stays invisible until the next showTempo.
void TransportController::passTempo(float tempo)
{
    m_controls.passTempo(tempo);
    showTempo();
}

// The argument is a difference, not a tempo; the controls work out and limit the result, and the
// widgets show what they settled on.
void TransportController::adjustTempo(float change)
{
    m_controls.adjustTempo(change);
    showTempo();
}

void TransportController::remoteTempoAdjust(float tempo)
{
    m_controls.remoteTempoAdjust(tempo);
    showTempo();
}

void TransportController::remoteCentreTempo()
{
    m_controls.remoteCentreTempo();
    showTempo();
}

}  // namespace tessarel
