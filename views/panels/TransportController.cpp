#include "views/panels/TransportController.h"

#include <QDial>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include <utility>

#include "views/panels/TransportButton.h"

namespace tessarel {
namespace {

// The highest slider position gives 420, the most adjustTempo allows.
constexpr int highestPosition = 88;

}  // namespace

TransportController::TransportController(TransportControls::TempoSink sink, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controls(std::move(sink))
{
    setObjectName("TransportPanel");
    setWindowTitle("Transport");
    auto* layout = new QGridLayout(this);

    m_measureBeatDisplay = new QLabel("1 : 1.0");
    m_counterDisplay = new QLabel("00:00");
    for (QLabel* display : {m_measureBeatDisplay, m_counterDisplay}) {
        display->setFrameShape(QFrame::Panel);
        display->setFrameShadow(QFrame::Sunken);
        display->setAlignment(Qt::AlignCenter);
        display->setMinimumWidth(90);
    }
    layout->addWidget(m_measureBeatDisplay, 0, 0);
    layout->addWidget(m_counterDisplay, 0, 1);

    m_metronomeView = new QDial;
    m_metronomeView->setRange(4, 420);
    m_metronomeView->setNotchesVisible(true);
    m_metronomeView->setFixedSize(90, 90);
    layout->addWidget(m_metronomeView, 0, 2, 3, 1);

    m_metronomeOutlet = new QDoubleSpinBox;
    m_metronomeOutlet->setRange(0.0, 4096.0);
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
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(m_metronomeSlider, &QSlider::valueChanged, this, [this](int position) {
        if (m_showing)
            return;
        m_controls.transportChangeTempoFromSlider(position);
        showTempo();
    });
    connect(m_metronomeOutlet, &QDoubleSpinBox::editingFinished, this, [this] {
        m_controls.transportChangeTempoFromField(static_cast<float>(m_metronomeOutlet->value()));
        showTempo();
    });
    connect(m_metronomeView, &QDial::sliderMoved, this, [this](int tempo) {
        m_controls.updateFromMetronomeView(static_cast<float>(tempo));
        showTempo();
    });
    showTempo();
}

void TransportController::showTempo()
{
    m_showing = true;
    m_metronomeOutlet->setValue(m_controls.metronomeOutlet());
    m_metronomeSlider->setValue(m_controls.metronomeSlider());
    m_metronomeView->setValue(static_cast<int>(m_controls.metronomeTempo()));
    m_showing = false;
}

void TransportController::openTransportPanel()
{
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
}

void TransportController::setButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {m_playButton, m_playFromButton, m_pauseButton})
        button->setEnabled(enabled);
}

void TransportController::showButtons(bool play, bool playFrom, bool pause)
{
    const std::pair<QPushButton*, bool> states[] = {{m_playButton, play}, {m_playFromButton, playFrom}, {m_pauseButton, pause}};
    for (const auto& [button, on] : states) {
        const QSignalBlocker quiet(button);
        button->setChecked(on);
    }
}

void TransportController::passTempo(float tempo)
{
    m_controls.passTempo(tempo);
    showTempo();
}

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
