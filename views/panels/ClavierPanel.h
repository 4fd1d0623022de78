#pragma once

#include <QWidget>

#include <array>

#include "interaction/keys/Clavier.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tessarel {

class PianoOctave;

// The on-screen keyboard's window: four piano octaves from low to high, the
// octave stepper and its label, the main score's voice and staff with their
// step buttons, step back, clear tuplets, two hot buttons, and the spelling
// of the five black keys with the force switch. It holds the keyboard that
// note entry asks about spelling.
class ClavierPanel : public QWidget {
    Q_OBJECT
public:
    explicit ClavierPanel(QWidget* parent = nullptr);

    Clavier& clavier() { return m_clavier; }
    void setHooks(Clavier::Hooks hooks) { m_clavier.setHooks(std::move(hooks)); }
    // Steps the octave and redraws the four controls at once.
    void takeOctaveFrom(int step);
    // The score view's voice within its staff and its staff, from 1.
    void setVoiceAndStaff(int voice, int staff);

    PianoOctave* pianoOctave(int index) const
    {
        return index >= 0 && index < 4 ? m_octaves[static_cast<std::size_t>(index)] : nullptr;
    }
    QLabel* octaveDisplayer() const { return m_octaveDisplayer; }
    QLabel* voiceDisplayer() const { return m_voiceDisplayer; }
    QLabel* staffDisplayer() const { return m_staffDisplayer; }
    QCheckBox* forceAccOutlet() const { return m_forceAccOutlet; }
    // The spelling chooser of black key 0-4 (C#/Db ... A#/Bb).
    QComboBox* accOutlet(int index) const
    {
        return index >= 0 && index < 5 ? m_accOutlets[static_cast<std::size_t>(index)] : nullptr;
    }
    QPushButton* hotButton12() const { return m_hotButton12; }
    QPushButton* hotButton13() const { return m_hotButton13; }

private:
    Clavier m_clavier;
    std::array<PianoOctave*, 4> m_octaves {};
    QLabel* m_octaveDisplayer = nullptr;
    QLabel* m_voiceDisplayer = nullptr;
    QLabel* m_staffDisplayer = nullptr;
    QCheckBox* m_forceAccOutlet = nullptr;
    std::array<QComboBox*, 5> m_accOutlets {};
    QPushButton* m_hotButton12 = nullptr;
    QPushButton* m_hotButton13 = nullptr;
};

}  // namespace tessarel
