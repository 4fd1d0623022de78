#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "interaction/panels/TablatureControls.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QSpinBox;

namespace tessarel {

// The dulcimer panel ("DulcimerPanel") or the guitar panel ("GuitarPanel"):
// the strings as rows of fret buttons whose tags encode string and fret, the
// open-string tunings, the rhythm, stem, extend-stems and position choices, and
// slur and tie buttons. A fret click hands the controls' plain values to its
// handler (TablatureControls::fretEvent on the main score); then the panel asks
// for the main window again.
class TablaturePanel : public QWidget {
    Q_OBJECT
public:
    using Instrument = TablatureControls::Instrument;
    struct Handlers {
        std::function<void(Instrument, const TablatureControls::Click&, const std::array<int32_t, 6>&)> fret;
        // The rhythm tag chosen (the entry command and the note-value palette).
        std::function<void(int32_t)> rhythm;
        // The editor's tablature slur and tie, with the stem tag as placement.
        std::function<void(int32_t)> slur;
        std::function<void(int32_t)> tie;
        std::function<void()> refocus;
    };
    static constexpr int32_t fretsShown = 13;

    TablaturePanel(Instrument instrument, Handlers handlers, QWidget* parent = nullptr);

    Instrument instrument() const { return m_instrument; }
    int32_t stringCount() const { return m_instrument == Instrument::Dulcimer ? 4 : 6; }
    // The tag of the fret button of a string and fret.
    int32_t fretTag(int32_t string, int32_t fret) const;
    QAbstractButton* fretButton(int32_t string, int32_t fret) const;
    QSpinBox* tuningOutlet(int32_t string) const { return m_tunings[static_cast<std::size_t>(string - 1)]; }
    QButtonGroup* incrementOutlet() const { return m_rhythm; }
    QButtonGroup* stemOutlet() const { return m_stem; }
    QButtonGroup* posOutlet() const { return m_position; }
    QCheckBox* extendStemsOutlet() const { return m_extend; }
    // The current increment in quarters.
    float increment() const;
    // A step chosen elsewhere (by what is typed) shown, calling nothing back.
    void showRhythm(int32_t tag);

    void fretEvent(int32_t tag);
    void formSlur();
    void formTie();

private:
    Instrument m_instrument;
    Handlers m_handlers;
    QButtonGroup* m_frets = nullptr;
    std::array<QSpinBox*, 6> m_tunings {};
    QButtonGroup* m_rhythm = nullptr;
    QButtonGroup* m_stem = nullptr;
    QButtonGroup* m_position = nullptr;
    QButtonGroup* m_string = nullptr;
    QCheckBox* m_extend = nullptr;
};

}  // namespace tessarel
