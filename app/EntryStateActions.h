#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

class Chooser;
class Controller;
class LMBeam;
class LMImage;
class Navigation;
class ScoreView;
class ScoreWindowControls;

// The controller's side of step entry, without the toolkit: the button groups
// that follow what is typed (the natural-notation buttons, the dulcimer and
// guitar panels' entry steps, the inspector's tuplet buttons), the voice,
// verse, leading and image-size fields, the play-from field, the error
// indicator and the activity text, and the walks through the selection the
// inspectors use. The score window's own buttons are its ScoreWindowControls,
// passed in where a palette action sets them; null stands for no open score.
class EntryStateActions {
public:
    explicit EntryStateActions(Controller& controller) : m_controller(controller) { }

    // ---- Palettes ----
    // Natural-notation note buttons: l d w h q e s, 7 none.
    static constexpr int32_t natNone = 7;
    // The natural-notation dot buttons: 0 one dot, 1 two, 2 none.
    static constexpr int32_t natDotsNone = 2;
    // The score window's note-value buttons: 6 none.
    static constexpr int32_t scoreNoteNone = 6;
    int32_t natNoteButtons() const { return m_natNoteButton; }
    int32_t natDotButtons() const { return m_natDots; }
    void clearNatDots() { m_natDots = natDotsNone; }
    // Whether the dulcimer and guitar panels were loaded: their entry-step
    // matrices follow what is typed only from then on.
    bool dulcimerPanel() const;
    bool guitarPanel() const;
    // The entry step selected in each panel (the special-notation actions
    // keep it, the panels show it); nothing while the panel was never loaded.
    std::optional<int32_t> dulcimerIncrement() const;
    std::optional<int32_t> guitarIncrement() const;
    // The controller's own note-value matrix (the tablature panels' durations).
    int32_t noteButton() const { return m_noteButton; }

    // The command being typed, as the object-entry service passes it on: one
    // character to setPalette, two to setPalette2, any other length to
    // clearPalette (lengths in characters, not bytes).
    void followTypedCommand(std::string_view command, ScoreWindowControls* window);
    // A one-character command as it is typed: w h q e s t select their
    // note-value button (and entry steps 0 2 4 6 8 9 in the tablature panels),
    // anything else none; the dots clear.
    void setPalette(std::string_view command, ScoreWindowControls* window);
    // A two-character command: "n" and a letter selects a natural-notation
    // button; a value letter and "." turns the dot on (and, for h q e s, selects
    // the dotted step 1 3 5 7 in the dulcimer panel).
    void setPalette2(std::string_view command, ScoreWindowControls* window);
    // A duration string from the tablature panels.
    void passPalette(std::string_view duration, ScoreWindowControls* window);
    void clearPalette(ScoreWindowControls* window);
    void changeNoteButtonsTo(ScoreWindowControls* window);
    // The dot matrix's tag onto the command being typed: "." , ".." or nothing.
    void addDots(int32_t tag, Chooser& chooser);

    // ---- Tuplets ----
    // The inspector's triplet, quintuplet and general buttons (tags 0, 1, 2).
    bool tupletButton(int32_t tag) const;
    // A button set: switched on, the other two go off; the window's follow.
    void setTuplet(int32_t tag, bool state, ScoreWindowControls* window);
    void changeTupletTo(int32_t kind, bool state);
    // Any on: all off; none on: the triplet on. The window's buttons likewise.
    void clearTuplets(ScoreWindowControls* window);
    static int32_t getTuplet(const ScoreWindowControls* window);
    // The inspector's tuplet buttons, when shown, follow every change (and
    // call nothing back).
    void setTupletView(std::function<void()> show) { m_showTuplets = std::move(show); }

    // ---- Cursor moves and entry toggles (through the window's navigation) ----
    // The voice field (from 1) onto the score, which clamps it. Refocus.
    void setVoice(int32_t fieldVoice, Navigation& navigation);
    // Tag -1 the next voice (sub-beat), any other the previous. Refocus.
    void nextVoice(int32_t tag, Navigation& navigation);
    void nextSubBeat(int32_t tag, Navigation& navigation);
    // Entry moves to the neighbouring staff by the tag. Refocus.
    void setCrossStaff(int32_t tag, Navigation& navigation);
    void stepBack(Navigation& navigation);
    // A menu item flips the window's automatic increment (the button flips itself).
    static void toggleIncrement(bool fromMenu, ScoreWindowControls* window);
    // The alignment bar on or off as the flag says.
    static void forceAlignmentBar(bool on, ScoreWindowControls* window);
    static void clearDots(ScoreWindowControls* window);

    // ---- Voices, verses, leading and image size ----
    // The next voice of the staff (wrapping) as the score's stem direction.
    void incrementVoice();
    // A slider's value truncated to half points (written into the field); a
    // typed value as it is. The value the score's leading takes. Refocus.
    float setLeading(float value, bool fromSlider);
    float leadingForm() const { return m_leadingForm; }
    // The verse counted from 1: the field shows it, the score's lyric entry
    // takes it (a value below 1 is the first verse). Refocus.
    void setVerse(int32_t verse);
    int32_t verseForm() const { return m_verseForm; }
    // The image-size field shows sizes as whole numbers; the inspector's
    // image-size view, when one is shown, follows (and calls nothing back).
    void setImageSize(float size)
    {
        m_imageView = static_cast<int32_t>(size);
        if (m_showImageSize)
            m_showImageSize(m_imageView);
    }
    void setImageSizeView(std::function<void(int32_t)> show) { m_showImageSize = std::move(show); }
    int32_t imageView() const { return m_imageView; }
    void setCurrentPointSize(float size);
    // The set-up's point size (24 before the set-up was first used) shown and
    // made the score's current size.
    void restoreImageSize(std::optional<float> setupPointSize);

    // ---- Play-from field ----
    int32_t playFromOutlet() const { return m_playFrom; }
    void setPlayFromOutlet(int32_t measure) { m_playFrom = measure; }
    void toTop();
    // The measure index playback starts at: the field's measure (from 1) held
    // inside the score; 0 without a score.
    int32_t playStart() const;

    // ---- Error indicator and activity text ----
    bool errorButton() const { return m_errorButton; }
    void flashError() { m_errorButton = true; }
    void clearError() { m_errorButton = false; }
    // The main score's undo display; nothing without a main score.
    std::optional<std::string> activityText() const;
    void clearActivityText() { m_activityOverride = "No Undo"; }
    // "Loading file version 353", at most 31 characters.
    static std::string loadingText(int32_t version);
    void showLoading(int32_t version) { m_activityOverride = loadingText(version); }
    // What the activity field shows: a loading or cleared text until the next
    // undo step, else the undo display.
    std::string activityDisplay() const;
    void undoDisplayChanged() { m_activityOverride.clear(); }

    // ---- MIDI processing (the controller's mode) ----
    int32_t midiProc() const;
    void setMidiProc(int32_t state);
    // The player's MIDI switch, which never goes off.
    static constexpr bool midiOn() { return true; }
    // Whether MIDI input plays live: the switch on and the mode 1, live
    // keyboard playing.
    bool receiveMidi() const;

    // ---- Walks through the selection ----
    // The beam of the first selected first-of-beam note after the one whose
    // beam is `after` (the first such beam when null); null at the end.
    LMBeam* nextBeam(const LMBeam* after) const;
    // The selected object after `after`, wrapping to the first.
    LMImage* nextImage(const LMImage* after) const;

private:
    Controller& m_controller;
    int32_t m_natNoteButton = natNone;
    int32_t m_natDots = natDotsNone;
    int32_t m_noteButton = 2;
    std::array<bool, 3> m_tupletButtons {};
    float m_leadingForm = 0.0f;
    int32_t m_verseForm = 1;
    int32_t m_imageView = 24;
    int32_t m_playFrom = 1;
    bool m_errorButton = false;
    std::string m_activityOverride;
    std::function<void(int32_t)> m_showImageSize;
    std::function<void()> m_showTuplets;
};

}  // namespace tessarel
