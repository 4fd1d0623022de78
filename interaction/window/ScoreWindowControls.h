#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tessarel {

class Chooser;
class ScoreView;

// What the controls beside a score's pages mean to the score, without the
// toolkit: the tuplet buttons and their two count fields, the tempo slider's
// scale, the note-value command letters, and the toggles that entry reads
// (alignment cursor, automatic increment, automatic page turns). The window
// mirrors its widgets into one of these and reads it back.
class ScoreWindowControls {
public:
    enum class TupletKind : int32_t { triplet = 0, quintuplet = 1, free = 2 };

    // Command letters by note-value button tag (0 whole .. 5 thirty-second; 6 none).
    static constexpr std::array<std::string_view, 7> paletteCom { "w", "h", "q", "e", "s", "t", "" };
    // Command letters by log2(duration) - 5, duration in 1/1024 of a quarter.
    static constexpr std::array<std::string_view, 9> transCom { "v", "x", "t", "s", "e", "q", "h", "w", "d" };

    // The command of a duration in 1/1024 of a quarter; none outside 128th to
    // double whole.
    static std::optional<std::string_view> commandForDuration(int32_t duration);
    // The tag a duration selects in the application's own note palette (which
    // counts from the short end); none for the lengths it does not have
    // (128th, 64th and double whole).
    static std::optional<int32_t> noteButtonForDuration(int32_t duration);

    // The note-value buttons and the dot: a button replaces the typed command
    // with its letter, a duration from the tuplet panel does the same through
    // its command letter, and the dot extends the command.
    void setScoreNoteKind(int32_t tag, Chooser& chooser);
    void setScoreNoteKindFrom(int32_t duration, Chooser& chooser);
    void changeScoreNoteButtonsTo(int32_t tag);
    int32_t currentNoteButton() const { return m_noteButton; }
    void doScoreDotButton(Chooser& chooser);
    void clearScoreDots() { m_dot = false; }
    bool scoreDotButton() const { return m_dot; }
    // The note-value buttons follow a command as it is typed: one letter
    // (w, h, q, e, s, t) selects its button and clears the dot, any other
    // letter selects none; a second character "." after one of them turns the
    // dot on; a longer command selects none and clears the dot.
    void followTypedCommand(std::string_view command);
    // Told of each command followed (the controller's buttons follow too).
    void setTypedCommandReport(std::function<void(std::string_view)> report) { m_typedReport = std::move(report); }
    void setPalette(std::string_view command);
    void setPalette2(std::string_view command);
    void clearPalette();

    // The slider's integer positions against tempi: four straight pieces.
    static int32_t tempoFromSlider(int32_t position);
    static int32_t sliderFromTempo(int32_t tempo);

    // The tempo field and its slider. The slider's position gives the tempo
    // through its scale and shows it in the field; a typed tempo moves the
    // slider to the position of that tempo. Neither changes the score's own
    // tempo, which only passScoreTempo sets.
    void setScoreTempoFromSlider(int32_t position);
    void setScoreTempoFromField(float tempo);
    float scoreTempoOutlet() const { return m_tempoField; }
    int32_t scoreTempoSlider() const { return m_tempoSlider; }
    // Shows a tempo in the field and the slider without storing it.
    void updateTempo(float tempo);
    // The score takes a tempo (from its tempo menu or command): stored, shown,
    // and the measures' times are to be worked out again.
    void passScoreTempo(float tempo, ScoreView& score);

    // ---- The second tempo display ----
    // The tempo also shown in another note value (a TempoNoteValue, 0 the
    // dotted half to 7 the sixteenth, 3 the quarter) beside the note-value
    // button: what a quarter-note tempo is in that value.
    static float tempoInNoteValue(float quarterTempo, int32_t noteValue);
    // The button's picture of a note value ("note0.tif" to "note7.tif"; the
    // quarter's for any other value).
    static std::string_view tempoNoteImage(int32_t noteValue);
    int32_t currentTempoNoteButton() const { return m_tempoNote; }
    int32_t tempoNoteOutlet() const { return m_tempoNoteField; }
    float playbackTempo() const { return m_playbackTempo; }
    // The second display shows the quarter tempo in the button's value, and the
    // application's tempo controls are told (through the report given).
    void setSecondTempoDisplay(float tempo);
    // The tempo map counts in another note value from here (during playback).
    void autoChangeTempoNote(int32_t noteValue);
    // The user chose the note value: the score's tempo shown in it.
    void updateTempoNoteTag(int32_t noteValue, float scoreTempo);
    using TempoReport = std::function<void(int32_t noteValue, float tempo)>;
    void setTempoReport(TempoReport report) { m_tempoReport = std::move(report); }

    bool tupletOn(TupletKind kind) const { return m_tuplets[static_cast<std::size_t>(kind)]; }
    // Sets one tuplet button; the other two go off, as the buttons exclude each other.
    void changeScoreTupletTo(int32_t kind, bool state);
    void toggleTuplet(int32_t kind);
    // A tuplet button of the window was set (tag 0 triplet, 1 quintuplet,
    // 2 free): the other two go off; other tags change no button.
    void doScoreTuplet(int32_t tag, bool state);
    // Told when the window's own tuplet buttons change (the inspector's follow).
    void setTupletReport(std::function<void(int32_t, bool)> report) { m_tupletReport = std::move(report); }
    // One of the free tuplet's fields was typed into: tag 0 the count, any
    // other tag the count it stands in the time of.
    void scoreUpdateTuplet(int32_t tag, int32_t value);
    // Turns everything off when any button is on, else the triplet on.
    void clearScoreTuplets();
    int32_t scoreTuplet1Form() const { return m_tuplet1Form; }
    int32_t scoreTuplet2Form() const { return m_tuplet2Form; }
    void setTupletForms(int32_t count, int32_t inTimeOfCount)
    {
        m_tuplet1Form = count;
        m_tuplet2Form = inTimeOfCount;
    }
    // 3, 5, the free count, or 0 for no tuplet.
    int32_t getTuplet() const;
    // 2, 4, the free tuplet's second field, or 2 with no tuplet. A free field
    // below 1 would divide by zero or flip a length's sign, so it counts as 1.
    int32_t inTimeOf() const;
    // Entry reads the tuplet from the chooser; the window's buttons decide it.
    void applyTupletTo(Chooser& chooser) const;

    bool alignmentOn() const { return m_alignment; }
    // The alignment toggle: the bar shows or goes at the next redraw of its place.
    void toggleAlignment(bool on) { m_alignment = on; }
    void setAlignmentOn(bool on) { m_alignment = on; }
    bool autoIncrement() const { return m_increment; }
    void setAutoIncrement(bool on) { m_increment = on; }
    bool autoPageTurns() const { return m_autoPageTurn; }
    void setAutoPageTurns(bool on) { m_autoPageTurn = on; }

private:
    int32_t m_noteButton = 2;
    bool m_dot = false;
    std::array<bool, 3> m_tuplets {};
    int32_t m_tuplet1Form = 0;
    int32_t m_tuplet2Form = 0;
    bool m_alignment = true;
    bool m_increment = true;
    bool m_autoPageTurn = true;
    float m_tempoField = 60.0f;
    int32_t m_tempoSlider = 28;
    int32_t m_tempoNote = 3;
    int32_t m_tempoNoteField = 60;
    float m_playbackTempo = 60.0f;
    TempoReport m_tempoReport;
    std::function<void(std::string_view)> m_typedReport;
    std::function<void(int32_t, bool)> m_tupletReport;
};

}  // namespace tessarel
