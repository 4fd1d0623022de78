/*
 * Builds the keyboard window in three rows (controls, black-key spelling, piano octaves) around
 * one Clavier that the panel owns. Buttons and choosers pass their input to that Clavier, and the
 * octave widgets hold a reference to it. The octave label is refreshed here after each step,
 * whereas the voice and staff labels change only when setVoiceAndStaff() is called from outside.
 */
#include "views/panels/ClavierPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/notes/Pitch.h"
#include "views/panels/PianoOctave.h"

namespace tessarel {

namespace {

// The name lets a button be looked up as a child object. Refusing focus keeps a click from drawing
// typed keys away from the score.
QPushButton* clavierButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

ClavierPanel::ClavierPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ClavierPanel"));
    setWindowTitle(QStringLiteral("Keyboard"));
    // Typed keys belong to the score, not to this window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    auto* octaveDown = clavierButton(QStringLiteral("\u25C0"), QStringLiteral("octaveDown"));
    auto* octaveUp = clavierButton(QStringLiteral("\u25B6"), QStringLiteral("octaveUp"));
    m_octaveDisplayer = new QLabel(QString::fromStdString(m_clavier.octaveText()));
    m_octaveDisplayer->setObjectName(QStringLiteral("octaveDisplayer"));
    m_octaveDisplayer->setMinimumWidth(30);
    controls->addWidget(octaveDown);
    controls->addWidget(m_octaveDisplayer);
    controls->addWidget(octaveUp);
    connect(octaveDown, &QPushButton::clicked, this, [this] { takeOctaveFrom(-1); });
    connect(octaveUp, &QPushButton::clicked, this, [this] { takeOctaveFrom(1); });

    // Adds a titled minus/plus pair with a number between them. `display` is a reference to the
    // member that receives the new label, and `forward` is the Clavier method called with -1 or 1.
    // The title also names the buttons, so "Voice" gives "VoiceDown" and "VoiceUp".
    const auto stepper = [this, controls](const QString& title, QLabel*& display, auto forward) {
        controls->addSpacing(12);
        controls->addWidget(new QLabel(title));
        auto* down = clavierButton(QStringLiteral("\u2212"), title + QStringLiteral("Down"));
        display = new QLabel(QStringLiteral("1"));
        auto* up = clavierButton(QStringLiteral("+"), title + QStringLiteral("Up"));
        controls->addWidget(down);
        controls->addWidget(display);
        controls->addWidget(up);
        // `forward` is captured by value because the connection outlives this lambda's call. The
        // click leaves the label alone; the number shown waits for setVoiceAndStaff().
        connect(down, &QPushButton::clicked, this, [this, forward] { (m_clavier.*forward)(-1); });
        connect(up, &QPushButton::clicked, this, [this, forward] { (m_clavier.*forward)(1); });
    };
    stepper(QStringLiteral("Voice"), m_voiceDisplayer, &Clavier::takeVoiceValue);
    stepper(QStringLiteral("Staff"), m_staffDisplayer, &Clavier::takeStaffValue);
    // These labels exist only once the stepper calls above have created them.
    m_voiceDisplayer->setObjectName(QStringLiteral("voiceDisplayer"));
    m_staffDisplayer->setObjectName(QStringLiteral("staffDisplayer"));
    controls->addSpacing(12);
    auto* back = clavierButton(QStringLiteral("Back"), QStringLiteral("goBack"));
    auto* clearTuplets = clavierButton(QStringLiteral("Clear Tuplets"), QStringLiteral("clearTuplets"));
    m_hotButton12 = clavierButton(QStringLiteral("Hot 1"), QStringLiteral("hotButton12"));
    m_hotButton13 = clavierButton(QStringLiteral("Hot 2"), QStringLiteral("hotButton13"));
    for (QPushButton* button : {back, clearTuplets, m_hotButton12, m_hotButton13})
        controls->addWidget(button);
    connect(back, &QPushButton::clicked, this, [this] { m_clavier.goBack(); });
    connect(clearTuplets, &QPushButton::clicked, this, [this] { m_clavier.clearTuplets(); });
    connect(m_hotButton12, &QPushButton::clicked, this, [this] { m_clavier.doHotButton(12); });
    connect(m_hotButton13, &QPushButton::clicked, this, [this] { m_clavier.doHotButton(13); });
    controls->addStretch();
    column->addLayout(controls);

    auto* spelling = new QHBoxLayout;
    m_forceAccOutlet = new QCheckBox(QStringLiteral("Force accidentals"));
    m_forceAccOutlet->setObjectName(QStringLiteral("forceAccOutlet"));
    m_forceAccOutlet->setFocusPolicy(Qt::NoFocus);
    spelling->addWidget(m_forceAccOutlet);
    // toggled also fires when code changes the box, so the Clavier follows setChecked() as well as
    // clicks.
    connect(m_forceAccOutlet, &QCheckBox::toggled, this, [this](bool on) { m_clavier.setForceAccOn(on); });
    // Semitones above C, in the same order as the name pairs: entry 2 is 6, spelled F sharp or G
    // flat.
    const int pitchClasses[] {1, 3, 6, 8, 10};
    const char* const names[][2] {{"C\u266F", "D\u266D"}, {"D\u266F", "E\u266D"}, {"F\u266F", "G\u266D"},
        {"G\u266F", "A\u266D"}, {"A\u266F", "B\u266D"}};
    for (int i = 0; i < 5; ++i) {
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("acc%1Outlet").arg(i + 1));
        choice->setFocusPolicy(Qt::NoFocus);
        choice->addItem(QString::fromUtf8(names[i][0]), accidentalSharp);
        choice->addItem(QString::fromUtf8(names[i][1]), accidentalFlat);
        const int pitchClass = pitchClasses[i];
        // Index 0 must stay the sharp and 1 the flat, matching the order in which the items were
        // added. The choice is set before the connection is made, so showing the Clavier's present
        // spelling doesn't write it back.
        choice->setCurrentIndex(m_clavier.whichAccFrom(pitchClass) == accidentalSharp ? 0 : 1);
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, pitchClass](int) {
            // The accidental is read from the item's data rather than its text, and the pitch
            // class is captured per chooser.
            m_clavier.setBlackKeyAccidental(pitchClass, choice->currentData().toInt());
        });
        // Object names count from 1 and the array from 0: acc1Outlet is entry 0, the C sharp/D
        // flat chooser.
        m_accOutlets[static_cast<std::size_t>(i)] = choice;
        spelling->addWidget(choice);
    }
    spelling->addStretch();
    column->addLayout(spelling);

    auto* keys = new QHBoxLayout;
    keys->setSpacing(0);
    for (int tag = 0; tag < 4; ++tag) {
        // The tag, 0 to 3 from left to right, tells each octave widget which of the four it is.
        m_octaves[static_cast<std::size_t>(tag)] = new PianoOctave(m_clavier, tag, QSize(168, 90));
        keys->addWidget(m_octaves[static_cast<std::size_t>(tag)]);
    }
    keys->addStretch();
    column->addLayout(keys);
}

void ClavierPanel::takeOctaveFrom(int step)
{
    // The Clavier has to step first, since the label and the octaves are then refreshed from it.
    m_clavier.takeOctaveFrom(step);
    m_octaveDisplayer->setText(QString::fromStdString(m_clavier.octaveText()));
    for (PianoOctave* octave : m_octaves)
        octave->repaint();
}

// Only the labels change; nothing is sent back to the Clavier, so showing the score's position
// can't trigger another step.
void ClavierPanel::setVoiceAndStaff(int voice, int staff)
{
    m_voiceDisplayer->setNum(voice);
    m_staffDisplayer->setNum(staff);
}

}  // namespace tessarel
