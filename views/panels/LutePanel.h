#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "interaction/panels/LuteCourseControls.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QSpinBox;

namespace tessarel {

class Preferences;

// The lute panel ("LutePanel"): the six fretted courses as rows of fret
// buttons lettered a to m, the four open basses, each course's tuning (kept
// in the preferences, where lute letters read their pitch), the entry step,
// chord entry, the rhythm flag and the cursor steps. A fret button hands what
// to enter (course, fret, pitch, step, whether the cursor moves on) to its
// handler; then the panel asks for the main window again.
class LutePanel : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const LuteCourseControls::Entry&)> enter;
        // The cursor one step back, or on by the entry step.
        std::function<void()> stepBack;
        std::function<void(float)> stepOn;
        std::function<void()> refocus;
    };

    LutePanel(Preferences& preferences, Handlers handlers, QWidget* parent = nullptr);

    QAbstractButton* fretButton(int32_t tag) const;
    // Course 1-10.
    QSpinBox* courseOutlet(int32_t course) const;
    QButtonGroup* luteIncrementOutlet() const { return m_increment; }
    QCheckBox* luteChordOutlet() const { return m_chord; }
    float luteIncrement() const;
    bool luteChordOn() const;

    void luteEvent(int32_t tag);
    void luteInsertFlag();
    void luteShiftLeft();
    void luteShiftRight();

private:
    void done();

    Preferences& m_preferences;
    Handlers m_handlers;
    QButtonGroup* m_frets = nullptr;
    std::array<QSpinBox*, LuteCourseControls::courseCount> m_courses {};
    QButtonGroup* m_increment = nullptr;
    QCheckBox* m_chord = nullptr;
};

}  // namespace tessarel
