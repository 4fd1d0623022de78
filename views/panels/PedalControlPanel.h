#pragma once

#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "interaction/panels/PedalControl.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tessarel {

class ScoreView;

// The performance options panel ("PedalControl"): the release depth field
// with its Set and Zero buttons for the selected pedal lines, the velocities
// of the eight dynamic marks, the switches for performed dynamics, trills,
// tremolos, tremolo beams and glissandi, and Save and Close. It shows and
// edits its PedalControl over the program's preferences; what reaches
// outside goes through the handlers.
class PedalControlPanel : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // The main score; null without one.
        std::function<ScoreView*()> mainScore;
        // The pedal lines of the score changed: its edit rectangle goes and
        // the measures redraw.
        std::function<void(ScoreView&)> changed;
        // Where Save keeps the settings, and what to tell the user when it
        // could not.
        std::function<DefaultsStore*()> store;
        std::function<void(const std::string&)> saveFailed;
    };

    PedalControlPanel(Preferences& preferences, Handlers handlers, QWidget* parent = nullptr);

    PedalControl& control() { return m_control; }

    QSpinBox* pedalVelocityField() const { return m_pedalVelocity; }
    // Cell 0 ppp .. 7 fff.
    QSpinBox* volumeMatrix(int cell) const { return m_volumes.at(static_cast<std::size_t>(cell)); }
    QCheckBox* switchOutlet(PedalControl::Switch which) const { return m_switches.at(static_cast<std::size_t>(which)); }
    QPushButton* setButton() const { return m_set; }
    QPushButton* zeroButton() const { return m_zero; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    // ---- The actions ----
    void setPedalOffVelocities();
    void zeroPedalOffVelocities();
    void savePerformancePreferences();
    void closePerformancePreferences();
    // The controls show the settings held now.
    void showSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pedalsChanged(bool changed);

    PedalControl m_control;
    Handlers m_handlers;
    QSpinBox* m_pedalVelocity = nullptr;
    std::array<QSpinBox*, PedalControl::volumeCells> m_volumes {};
    std::array<QCheckBox*, PedalControl::switchCount> m_switches {};
    QPushButton* m_set = nullptr;
    QPushButton* m_zero = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
