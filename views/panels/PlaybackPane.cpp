/*
 * Builds the pane's widgets from the values in NotePlaybackControls and writes each edit back
 * there, so the controls, not the widgets, hold the state. Velocity edits from the field, the
 * scroller and the dynamic chooser meet in showVelocity, which stores the number and brings both
 * widgets in line. The push buttons go through run, which sends a named command to the router and
 * then tells the host it is done. Initial values are set before the signals are connected, so
 * building the pane writes nothing back.
 */
#include "views/panels/PlaybackPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "interaction/menus/CommandRouter.h"
#include "interaction/panels/NotePlaybackControls.h"

namespace tessarel {

namespace {

// The object name is the command's name without its colon, apart from "setMuteNotes", whose button
// sends "doMuteNotes:".
QPushButton* playbackPaneButton(const char* title, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(title), parent);
    button->setObjectName(QString::fromUtf8(name));
    // In a dialog an auto-default button is pressed by Enter; without this, ending an edit in a
    // field could run a command.
    button->setAutoDefault(false);
    return button;
}

QSpinBox* playbackPaneVelocityField(const char* name, int32_t value, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromUtf8(name));
    // The range must come before the value: a new spin box stops at 99, so a velocity of 110 would
    // be cut to 99.
    field->setRange(1, 127);
    field->setValue(value);
    return field;
}

}  // namespace

PlaybackPane::PlaybackPane(NotePlaybackControls& playback, CommandRouter& router, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_controls(playback), m_router(router), m_host(std::move(host))
{
    setObjectName(QStringLiteral("playbackSubview"));
    // Everything below reads its starting value through this reference, which is the same object
    // the connected lambdas later write to.
    NotePlaybackControls& controls = m_controls;

    // Velocity: a field and its scroller showing one value, the dynamic
    // chooser filling both.
    m_velocity = playbackPaneVelocityField("velOutlet", controls.velOutlet(), this);
    m_velocityScroller = new QSlider(Qt::Horizontal, this);
    m_velocityScroller->setObjectName(QStringLiteral("velScroller"));
    // As with the field, the range precedes the value, because a new slider also stops at 99.
    m_velocityScroller->setRange(1, 127);
    m_velocityScroller->setValue(controls.velOutlet());
    m_dynamic = new QComboBox(this);
    m_dynamic->setObjectName(QStringLiteral("dynamicChooser"));
    for (const char* dynamic : {"ppp", "pp", "p", "mf", "f", "ff", "fff"})
        m_dynamic->addItem(QString::fromUtf8(dynamic));
    // A combo box selects its first item once filled; -1 leaves the chooser blank, so it does not
    // claim "ppp" for a velocity nobody chose.
    m_dynamic->setCurrentIndex(-1);
    connect(m_velocity, &QSpinBox::valueChanged, this, [this](int value) { showVelocity(value); });
    connect(m_velocityScroller, &QSlider::valueChanged, this, [this](int value) { showVelocity(value); });
    // activated comes only from the user and also when the same item is picked again, so choosing
    // "mf" after moving the scroller sets that dynamic once more.
    connect(m_dynamic, &QComboBox::activated, this, [this](int index) { setDynamic(index); });
    auto* setVelocity = playbackPaneButton("Set Velocity", "setVelocity", this);
    // The call carries the value 0; the velocity itself is not passed, having been stored in the
    // controls by showVelocity.
    connect(setVelocity, &QPushButton::clicked, this, [this] { run("setVelocity:"); });

    m_relDur = new QDoubleSpinBox(this);
    m_relDur->setObjectName(QStringLiteral("relDurOutlet"));
    m_relDur->setRange(0.125, 8.0);
    m_relDur->setSingleStep(0.125);
    // Eighths need three decimals. The default two would round 0.125 to 0.13, so this too has to
    // precede setValue.
    m_relDur->setDecimals(3);
    m_relDur->setValue(controls.relDurOutlet());
    // Waits for the end of the edit, since changeRelDur rewrites the field and would disturb a
    // number still being typed.
    connect(m_relDur, &QDoubleSpinBox::editingFinished, this, [this] { changeRelDur(m_relDur->value()); });
    auto* setRelDur = playbackPaneButton("Set Duration", "setRelDur", this);
    connect(setRelDur, &QPushButton::clicked, this, [this] {
        // Stores the shown value first, so the command does not depend on the field having ended
        // its edit before the click.
        changeRelDur(m_relDur->value());
        run("setRelDur:");
    });

    m_crescStart = playbackPaneVelocityField("crescSOutlet", controls.crescSOutlet(), this);
    m_crescEnd = playbackPaneVelocityField("crescEOutlet", controls.crescEOutlet(), this);
    // Both ends are stored together whichever field changed, so the controls get a matching pair.
    const auto crescendo = [this] {
        m_controls.setCrescendo(m_crescStart->value(), m_crescEnd->value());
    };
    connect(m_crescStart, &QSpinBox::valueChanged, this, crescendo);
    connect(m_crescEnd, &QSpinBox::valueChanged, this, crescendo);
    auto* createCresc = playbackPaneButton("Crescendo", "createCresc", this);
    connect(createCresc, &QPushButton::clicked, this, [this] { run("createCresc:"); });

    m_mute = new QComboBox(this);
    m_mute->setObjectName(QStringLiteral("muteChooser"));
    m_mute->addItem(QStringLiteral("Unmute"));
    m_mute->addItem(QStringLiteral("Mute"));
    // Starts on "Mute", so Apply mutes unless the user picks the other entry.
    m_mute->setCurrentIndex(1);
    auto* mute = playbackPaneButton("Apply", "setMuteNotes", this);
    connect(mute, &QPushButton::clicked, this, [this] { setMuteNotes(); });

    auto* reset = playbackPaneButton("MIDI Reset", "midiReset", this);
    connect(reset, &QPushButton::clicked, this, [this] { run("midiReset:"); });

    m_accent = new QCheckBox(QStringLiteral("Accent downbeats"), this);
    m_accent->setObjectName(QStringLiteral("accentDownbeatOutlet"));
    m_accent->setChecked(controls.accentDownbeat());
    connect(m_accent, &QCheckBox::toggled, this,
        [this](bool on) { m_controls.setAccentDownbeat(on); });
    m_allowBend = new QCheckBox(QStringLiteral("Allow pitch bend"), this);
    m_allowBend->setObjectName(QStringLiteral("allowPitchBendOutlet"));
    m_allowBend->setChecked(controls.shouldAllowPitchBend());
    connect(m_allowBend, &QCheckBox::toggled, this,
        [this](bool on) { m_controls.setAllowPitchBend(on); });
    m_bendRange = new QSpinBox(this);
    m_bendRange->setObjectName(QStringLiteral("pitchBendRangeOutlet"));
    m_bendRange->setRange(1, 24);
    m_bendRange->setValue(controls.pitchBendRange());
    connect(m_bendRange, &QSpinBox::valueChanged, this,
        [this](int semitones) { m_controls.setPitchBendRange(semitones); });

    // Each command with its hot button: armed, the hot key runs the command
    // with the values shown here.
    const auto row = [this](QWidget* first, QWidget* second, QPushButton* button, int32_t hotCode) {
        auto* line = new QHBoxLayout;
        if (first != nullptr)
            line->addWidget(first);
        if (second != nullptr)
            line->addWidget(second, 1);
        line->addWidget(button);
        line->addWidget(m_host.hotButton(hotCode, this));
        return line;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Velocity"), row(m_velocity, m_velocityScroller, setVelocity, 42));
    // The dynamic needs no button of its own, because it only fills in the velocity that the row
    // above applies.
    form->addRow(QStringLiteral("Dynamic"), m_dynamic);
    form->addRow(QStringLiteral("Duration"), row(m_relDur, nullptr, setRelDur, 41));
    form->addRow(QStringLiteral("Crescendo"), row(m_crescStart, m_crescEnd, createCresc, 43));
    form->addRow(QStringLiteral("Mute"), row(m_mute, nullptr, mute, 39));
    auto* bend = new QHBoxLayout;
    bend->addWidget(m_allowBend);
    bend->addWidget(m_bendRange);
    bend->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_accent);
    column->addLayout(bend);
    auto* panic = new QHBoxLayout;
    panic->addStretch(1);
    panic->addWidget(reset);
    panic->addWidget(m_host.hotButton(10, this));
    column->addLayout(panic);
}

// The tag is the chooser's index, 0 for "ppp" to 6 for "fff". The controls turn it into a
// velocity, which is read back and shown only if they answer true; otherwise field and scroller
// stay as they are.
void PlaybackPane::setDynamic(int32_t tag)
{
    if (m_controls.setDynamic(tag))
        showVelocity(m_controls.velOutlet());
}

// Hands the value to the controls and shows what they hold afterwards, which may differ from what
// was typed. Field and stored duration therefore agree when this returns.
void PlaybackPane::changeRelDur(double value)
{
    NotePlaybackControls& controls = m_controls;
    controls.changeRelDur(static_cast<float>(value));
    const QSignalBlocker quiet(m_relDur);
    m_relDur->setValue(controls.relDurOutlet());
}

// Reads the chooser at the moment of the click and passes its choice in the call, unlike the other
// commands here, which send 0.
void PlaybackPane::setMuteNotes()
{
    run("doMuteNotes:", m_mute->currentIndex() != 0 ? 1 : 0);
}

// The single way from this pane to the router. The host's callback is optional and is called after
// the router returns, whatever came of the command.
void PlaybackPane::run(const char* command, int32_t value)
{
    CommandRouter::Call call;
    call.value = value;
    m_router.run(command, call);
    if (m_host.done)
        m_host.done();
}

// Reached from either widget's valueChanged and from setDynamic. Dragging the scroller to 96
// stores 96 and sets the field to 96; the blockers keep that second change from calling back in
// here.
void PlaybackPane::showVelocity(int32_t velocity)
{
    m_controls.setVelOutlet(velocity);
    const QSignalBlocker quietField(m_velocity);
    const QSignalBlocker quietScroller(m_velocityScroller);
    m_velocity->setValue(velocity);
    m_velocityScroller->setValue(velocity);
}

}  // namespace tessarel
