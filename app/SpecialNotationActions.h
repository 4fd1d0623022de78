#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/menus/SpecialNotationCommands.h"
#include "interaction/panels/TablatureControls.h"
#include "interchange/Converter.h"
#include "settings/Preferences.h"

namespace tessarel {

class Clavier;
class Controller;
class LMTab;
class ScoreView;

// The application's special-notation actions on the main score: the Tolvek
// palette and its dots, the Tolvek, tablature and course conversions, the
// pitch map of the transposition panel, the notation switches other parts
// ask about, and the dulcimer, guitar and lute panels with their rhythm
// choices, fret buttons, slurs and ties and the lute's course arithmetic. An
// action that needs a score does nothing without a main score; each brings
// the main window to the front when done, as the panels' buttons expect.
class SpecialNotationActions {
public:
    using Instrument = TablatureControls::Instrument;

    explicit SpecialNotationActions(Controller& controller);

    // ---- Tolvek palette ------------------------------------------------------------------------
    // The dot choice's dots (tag 0 one, 1 two, 2 none) added to the main
    // score's entry command; nothing without a main score.
    void addTolDots(int32_t tag);
    // Both dot choices cleared and the cell's command (its grace form when the
    // grace box is on) made the entry command, a main score or not.
    void setTolNote(int32_t cell);
    void clearTolDots() { m_commands.clearTolDots(); }
    int32_t tolDotButtons() const { return m_commands.tolDotButtons(); }
    bool graphicTolButton() const { return m_commands.graphicTolButton(); }
    void setGraphicTolButton(bool on) { m_commands.setGraphicTolButton(on); }
    // The command the palette last made (what the window's entry shows).
    const std::string& entryCommand() const { return m_chooser.commandField(); }

    // ---- Conversions of the main score's selection ---------------------------------------------
    void convertToTolvek();
    void convertFromTolvek();
    void convertToTablature();
    void shiftCourse();
    void shiftCourseUp();

    // ---- Pitch map -----------------------------------------------------------------------------
    std::string& mPFromOutlet() { return m_commands.mPFromOutlet(); }
    std::string& mPToOutlet() { return m_commands.mPToOutlet(); }
    Transposer::DirectionRow& mPDirOutlet() { return m_commands.mPDirOutlet(); }
    bool calcTransDirection(std::string* message = nullptr);
    // The map applied to the main score's selection (one undo step); false
    // with the message when refused, and without a main score.
    bool mapPitches(std::string* message = nullptr);
    // The on-screen keyboard, once made, spells the black keys a map reaches.
    void setClavier(const Clavier* clavier) { m_commands.setClavier(clavier); }

    // ---- Notation switches, read from the preferences when asked ------------------------------
    bool shouldUseFicta() const;
    bool shouldUseMensur() const;
    bool shouldUseTickBarlines() const;
    int32_t shouldDrawConductor() const;

    // ---- Tablature panels ----------------------------------------------------------------------
    // Each panel shown and brought to the front, or hidden when it is visible;
    // false when the program has no such panel.
    bool showDulcimer();
    bool showGuitar();
    bool showLutePanel();
    // The rhythm tag chosen on a panel: its command text becomes the main
    // score's entry command; nothing without a main score. Whether the dot
    // button goes on is TablatureControls::rhythmTurnsDotOn.
    void setDulcimerRhythm(int32_t tag) { setRhythm(Instrument::Dulcimer, tag); }
    void setGuitarRhythm(int32_t tag) { setRhythm(Instrument::Guitar, tag); }
    // The current increment of each panel's rhythm choice, in quarters.
    float dulcimerIncrement() const { return TablatureControls::increment(m_rhythm[0]); }
    float guitarIncrement() const { return TablatureControls::increment(m_rhythm[1]); }
    // The rhythm tag a panel shows.
    int32_t rhythmTag(Instrument instrument) const { return m_rhythm[rhythmIndex(instrument)]; }
    // A step chosen by what is being typed: the panel shows it; no command
    // is entered, the typed one stands.
    void selectRhythm(Instrument instrument, int32_t tag);
    // How a panel shows its step (set while the panel exists).
    void setRhythmView(Instrument instrument, std::function<void(int32_t)> show)
    {
        m_rhythmViews[rhythmIndex(instrument)] = std::move(show);
    }
    // A fret button: the character (and stem note) at the main score's
    // cursor, which moves on; nullptr when refused or without a main score.
    std::shared_ptr<LMTab> dulcimerEvent(const TablatureControls::Click& click, const std::array<int32_t, 6>& tunings,
        std::string* message = nullptr);
    std::shared_ptr<LMTab> guitarEvent(const TablatureControls::Click& click, const std::array<int32_t, 6>& tunings,
        std::string* message = nullptr);
    // The selected tablature characters slurred or tied, placed by the stem tag.
    void tabFormSlur(int32_t stemTag) { formCurve(stemTag, false); }
    void tabFormTie(int32_t stemTag) { formCurve(stemTag, true); }
    void guitarFormSlur(int32_t stemTag) { formCurve(stemTag, false); }
    void guitarFormTie(int32_t stemTag) { formCurve(stemTag, true); }

    // ---- Lute courses (the lute panel's tunings, kept in the preferences) ---------------------
    int32_t getPitchOfLuteStringFret(int32_t course, int32_t fret) const;
    Preferences::LutePlace setLuteStringFretFrom(int32_t key) const;
    int32_t getLuteString(int32_t index) const;

private:
    static std::size_t rhythmIndex(Instrument instrument) { return instrument == Instrument::Dulcimer ? 0 : 1; }
    ScoreView* main() const;
    void done() const;
    void enterCommand(ScoreView& score);
    void setRhythm(Instrument instrument, int32_t tag);
    std::shared_ptr<LMTab> fretEvent(Instrument instrument, const TablatureControls::Click& click,
        const std::array<int32_t, 6>& tunings, std::string* message);
    void formCurve(int32_t stemTag, bool tie);

    Controller& m_controller;
    Editor m_editor;
    Converter m_converter {m_editor};
    Chooser m_chooser;
    SpecialNotationCommands m_commands {m_editor, m_converter, m_chooser};
    // The dulcimer's and the guitar's rhythm tags (a quarter at first).
    std::array<int32_t, 2> m_rhythm {4, 4};
    std::array<std::function<void(int32_t)>, 2> m_rhythmViews;
};

}  // namespace tessarel
