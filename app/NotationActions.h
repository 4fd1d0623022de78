#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "editing/commands/Editor.h"
#include "platform/Colour.h"
#include "settings/Preferences.h"
#include "interaction/menus/EditCommands.h"

namespace tessarel {

class Chooser;
class Controller;
class GraphicsInspector;
class LMImage;
class LMLute;
class LMNote;
class Navigation;
class PageDisplay;
class ScoreView;

// The notation items of the Edit, Notes and Graphics menus, the inspector
// panes' buttons and the hot buttons on the main score's selection, without
// the toolkit. Each takes the values its sender or pane holds as arguments,
// calls one editor command (or changes the selection itself, with its own
// undo step) and tidies the screen; without a main score nothing happens.
// "Refocus" below means the main window is made key again afterwards, so
// typing goes back to the score. The controller's one editor lives here: its
// transposer keeps the transposition panel's interval, direction and keys.
class NotationActions {
public:
    explicit NotationActions(Controller& controller) : m_controller(controller) { }

    Editor& editor() { return m_editor; }
    Transposer& transposer() { return m_editor.transposer(); }

    // ---- Clipboard (activity codes while the command runs) ----
    // The activity code archived classes read while an Edit-menu item runs: 1
    // cut, copy, copy all and delete; 2 insert and the pastes; 6 exact paste.
    static int activityFor(EditCommands::Item item);
    // Runs the item of a window's Edit menu under its activity code; the code
    // is 0 afterwards, whatever it was before.
    EditorPaste::Outcome runClipboard(EditCommands& commands, EditCommands::Item item);
    // Which forms Copy All writes, by clipboard tag (0 our own music, 1 PDF,
    // 2 TIFF, 4 the MIDI file as text, 6 qlist text, 8 GMN, 10 EPS), as the
    // copy-types panel's boxes set them for every window: the first three
    // until the user says otherwise.
    const EditorClipboard::CopyTypes& copyTypes() const { return m_copyTypes; }
    bool copyTypeAt(int32_t tag) const { return EditorClipboard::copyTypeAt(m_copyTypes, tag); }
    // A tag past the clipboard's changes nothing.
    void setCopyType(int32_t tag, bool on);

    // ---- Beams, ties, slurs, rests and tuplets ----
    void beamNotes();
    void unbeamNotes();
    void beamGroups();
    void beamOnBeat();
    void tieNotes();  // refocus
    void untieNotes();
    void tieGroups();
    void swallowTie();
    void mergeNotes();
    void flipTie();
    void flipStem();
    // Two or more selected objects of any kind: a smart slur over them; fewer:
    // a slur from the last note. Answers which was called. Refocus.
    enum class SlurCall { none, smartSlur, slurLastNote };
    SlurCall slurNotes();
    void formTuplet();
    void formNestedTuplet();
    void removeTuplet();  // refocus
    void flipTuplet();
    void hideTuplets();
    void hideBracket();
    void showRatio();
    void showNoteRatio();

    // ---- Transposition and accidentals ----
    // By the transposition panel's interval and direction.
    void doTranspose();
    void enharmonic(int32_t direction);
    void doEnharmonicWith(int32_t direction) { enharmonic(direction); }
    // The accidental buttons carry 6012 + the accidental code.
    static constexpr int32_t accidentalTagBase = 6012;
    void addAccidental(int32_t tag);
    // A matrix cell's tag is the code itself. Refocus.
    void addThisAccidental(int32_t tag);
    void forceSharpsFlats();  // refocus
    void forceAccidental();  // refocus
    void unforceAccidental();  // refocus
    void shiftAccidental(int32_t value);  // refocus

    // ---- Dots, rhythm, noteheads and grace slashes ----
    // Tag 0 adds a dot, 1 removes one, any other calls nothing; refocus always.
    enum class DotCall { none, add, remove };
    DotCall changeDot(int32_t tag);
    DotCall doChangeDotWith(int32_t value) { return changeDot(value); }
    void shiftDot(int32_t tag);  // refocus
    void changeRhythm(int32_t tag);  // refocus
    void changeNotehead(int32_t tag);  // refocus
    void setNoteheadTo(int32_t tag) { changeNotehead(tag); }
    // Head type 3 becomes 0 and every other 3, on the selected notes only, in
    // one "Change Notehead Type" step; answers the number of notes changed.
    int toggleNotehead();
    void addGraceSlash();
    void removeGraceSlash();

    // ---- Articulations ----
    // Kind -1 (no cell selected) adds kind 0. Refocus.
    void addArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser);
    void changeArtPosition(int32_t placement, int32_t offset);  // refocus
    void clearArticulation();  // refocus
    void addCurrentArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser)
    {
        addArticulation(kind, placement, offset, chooser);
    }
    void setArticulationTo(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser)
    {
        addArticulation(kind, placement, offset, chooser);
    }
    void changeArticHeight(int32_t tag);  // refocus

    // ---- Lyrics, voices, staves, chords and tremolos ----
    // The preferences' lyric font onto the selected lyrics. Refocus.
    void changeTheLyricFont();
    void linkLyrics();  // refocus
    void underscoreLyrics();  // refocus
    void removeDash();  // refocus
    void removeUnderscore();  // refocus
    // The main score's voice button. Refocus.
    void changeVoice();
    void setToVoice();
    void changeStaffAssociation();
    void buildChord();
    void buildGraceChord();
    void addTremolo(int32_t tag);  // refocus
    void forceTremolo(int32_t tag);  // refocus
    void adjustTremolo(int32_t tag);  // refocus
    void removeTremolo();  // refocus

    // ---- Moving, spacing and size ----
    // The distance field truncated toward zero to half spaces: the value passed
    // (1.74 gives 1.5, -1.74 gives -1.5). The cursor is placed again; no refocus.
    static float spacingDistance(float field);
    float changeSpacing(int32_t type, int32_t where, float distance);
    // The main score's current image size onto the selection. Refocus.
    void alterImageSize();
    // Drawn graphics and imported pictures of the selection drawn over (under)
    // the music, in one "Change Drawing Order" step; answers how many changed.
    // Refocus.
    int bringToFront();
    int sendToBack();

    // ---- The transposition panel ----
    // The interval chooser (0-24): the interval becomes current; its name.
    std::string_view calcIntervalString(int32_t index);
    // The key choosers (0-14): a non-zero tag for the key to, 0 for the key
    // from; the key's name, and the interval between the keys worked out.
    std::string_view intervalFromKey(int32_t key, int32_t tag);
    // The direction choice: 1 up, -1 down.
    void setTransposeDir(int32_t direction);

    // ---- Graphics inspector ----
    // The inspector's fill method and three colours onto the selection. Refocus.
    void doGraphics(const GraphicsInspector& inspector);
    void changeLineType(const GraphicsInspector& inspector);  // refocus
    void doLineWidth(const GraphicsInspector& inspector);  // refocus

    // ---- Display toggles and tie offsets ----
    void hideShowLedgers();
    void hideShowStems();
    void toggleAccBrackets();  // refocus
    void toggleFicta();  // refocus
    bool controlPointsOn() const { return m_controlPointsOn; }
    void setCPState(bool on) { m_controlPointsOn = on; }
    // Flips the control points; the menu item's new title.
    std::string_view showHideCP();
    // Tags 1-4: the tie's x -1, x +1, y +1, y -1 at its start (end); another
    // tag y +1. Every selected note's tie in one "Move Tie" step. Refocus.
    void offsetStartNote(int32_t tag);
    void offsetEndNote(int32_t tag);
    // The selected notes' tie heights, altered or shifted by the tag; the
    // same step. Refocus.
    void offsetHeight(int32_t tag);
    void tieHeight(int32_t tag);

    // ---- Lute entry ----
    // Entry steps by the tag of the lute panel's step matrix (quarter = 1).
    static constexpr std::array<float, 8> luteSteps {2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f};
    // The step of a tag; outside 0-7 a quarter.
    static float luteStepFor(int32_t tag);
    // What the lute panel shows: its step matrix's tag and the chord box.
    int32_t luteIncrementTag() const { return m_luteIncrementTag; }
    void setLuteIncrementTag(int32_t tag) { m_luteIncrementTag = tag; }
    float luteIncrement() const { return luteStepFor(m_luteIncrementTag); }
    bool luteChordOn() const { return m_luteChordOn; }
    void setLuteChordOn(bool on) { m_luteChordOn = on; }
    // How the window moves its cursor on by a duration (its alignment decides
    // whether it does) and plays a pitch; set by the window side.
    void setCursorAdvance(std::function<void(float)> advance) { m_advanceCursor = std::move(advance); }
    // How the window places its insertion cursor again after a layout change.
    void setCursorPlacer(std::function<void()> place) { m_placeCursor = std::move(place); }
    // A string-and-fret button, tag = string x 12 + fret: the character enters
    // at the cursor with the panel's step, and the cursor moves on unless
    // chord entry is on. The character; null where the cursor names no staff.
    std::shared_ptr<LMLute> luteEvent(int32_t tag, Chooser& chooser);
    // A rhythm flag (character step tag + 20) at the cursor; the cursor stays.
    std::shared_ptr<LMLute> luteInsertFlag(Chooser& chooser);
    // The lute panel's arrows: the cursor back to where it was, or on by the
    // panel's step (as far as the window's alignment lets it).
    void luteShiftLeft(Navigation& navigation);
    void luteShiftRight();

    // ---- Selection and layout commands ----
    // Every selected text one point larger (smaller, not below 4 points), in
    // one "Change Text Size" step; answers how many changed. Refocus.
    int makeTextLarger();
    int makeTextSmaller();
    // Every selected object takes the colour, in one "Change Colour" step. Refocus.
    int setImageColour(const Colour& colour);
    int passImageColour(const Colour& colour) { return setImageColour(colour); }
    void showAccidental();  // refocus
    void hideAccidental();  // refocus
    void adjustStems(int32_t steps);  // refocus
    // The twelve beat-group values onto the cursor's measure, or with
    // `allInstances` onto every measure of the same meter; no undo.
    void setBeatGrouping(const std::array<int32_t, 12>& groups, bool allInstances);
    void transposePlayback();  // refocus
    void cancelTranspose();  // refocus
    void convertNotesToRests();
    void convertRestsToNotes();

    // ---- Selection editing commands ----
    void makeTiesDashed();  // refocus
    void makeTiesSolid();  // refocus
    void removeSelectedRests();  // refocus
    void hideShowRests();
    void convertToGraphicNote();
    void convertFromGraphicNote();
    void straightenTuplets();
    // The selected texts (and header texts) centred across the page, their
    // heights kept, in one "Image Moved" step; answers how many moved. The
    // page view's header texts its last rectangle meets join the selection first.
    int centreTextOnPage(PageDisplay* display = nullptr);
    // Each selected text switches between annotation and text. Refocus.
    int toggleTextAnnotation();
    // The selected smart slurs' offsets reset. Refocus.
    int clearSmartSlurs();
    // Each smart slur of the selection (a continuation standing for its main
    // slur) flipped once; answers how many.
    int flipSlurDirection();
    // The playback duration (beats) onto the selected notes. Refocus.
    void alterNoteDuration(float duration);

    // ---- Panes on the cursor and the layout (NotationActionsLayout.cpp) ----
    // Rests into the gaps of the marked range.
    void insertRests(const Editor::MarkedRange& range);
    // The shift pane: what to shift, the direction (a signed factor) times the
    // distance, and whether what lies in the way is cleared. Refocus.
    void shiftImages(bool clear, int32_t which, int32_t direction, float distance, EditCommands& commands);
    // The clipboard pasted `count` times from the cursor, to the right or on
    // the following staves, as one paste (activity 2 while it runs).
    EditorPaste::Outcome fillAcross(int32_t count, EditCommands& commands);
    EditorPaste::Outcome fillDown(int32_t count, EditCommands& commands);
    // The staff-kind pane: the kind's menu index, the staff (from 1), where,
    // from the cursor, and the line dash.
    void changeStaffType(int32_t menuIndex, int32_t staffNumber, int32_t where, bool fromCursor, int32_t dash);
    // The cursor's staff hidden on its system only. Refocus.
    void hideThisStaffOnly();
    // The cursor's staff (by its global number, hidden or not) on the cursor's
    // system forgets its kind changes.
    void clearStaffTypes();
    // The cursor's measure made a partial measure of num/den, left out of the
    // numbering when `exclude`. Refocus.
    void createPartialMeasure(int32_t numerator, int32_t denominator, bool exclude);
    // Every selected text becomes a page header text; answers how many.
    int makeHeader();
    // The header texts that meet one of the selection rectangles of the
    // current page (page coordinates) become page texts again; answers how
    // many. The window that swept the rectangles removes them.
    int removeHeader(std::span<const Rect> selectionRects);
    // The colour well of the colour pane: what setImageColour was last given;
    // restoring puts it back to black. Refocus.
    const Colour& imageColour() const { return m_imageColour; }
    void restoreImageColour();
    // Hairpins over the range the range tool marked (Shift: from nothing).
    void buildCresc(Chooser& chooser, const Editor::LineRange& range, bool shift);
    void buildDecresc(Chooser& chooser, const Editor::LineRange& range, bool shift);
    // The first selected note or rest whose beam can start a feathered run
    // there (splitting a run when needed) gives the run the feather type, in
    // one step; answers whether one did. Refocus.
    bool createFeatheredBeams(int32_t featherType);
    // Every beam of the selected notes loses its feathered runs, in one step. Refocus.
    int clearAllFeatheredBeams();
    // The articulation objects' playback values from the preferences.
    float getRelDurOfArtic(int32_t code) const;
    int32_t getNewVelocityFrom(int32_t code) const;
    // The entry velocity, whatever the articulation: a mark that accents
    // starts from it and playback raises it.
    int32_t getVelocityOfArtic(int32_t code) const;

    // ---- Fonts and display switches ----
    // Which font the next font-panel choice changes: 0 text, 1 staff labels,
    // 2 lyrics, 3 page numbers, 4 measure numbers. Each selection answers the
    // font the font panel shows.
    Preferences::FontChoice selectStaffFont();
    Preferences::FontChoice selectLyricFont();
    Preferences::FontChoice setPNumFont();
    Preferences::FontChoice setMNumFont();
    // The main score's hot buttons shown or hidden, the other way round from
    // now; the menu item's new title ("Show All Buttons" once they are hidden).
    std::string_view showHideButtons();
    static std::string_view checkButtonsMenu(bool shown)
    {
        return shown ? std::string_view("Hide All Buttons") : std::string_view("Show All Buttons");
    }
    // The music font the pages are drawn in: its glyphs loaded, and the main
    // score's drawing redone. The font already in use changes nothing (false).
    bool setDefaultFont(int32_t font);
    // The window side's edit inspector, shown and hidden through these.
    struct InspectorHooks {
        std::function<bool()> visible;
        std::function<void()> show;
        std::function<void()> hide;
    };
    void setInspectorHooks(InspectorHooks hooks) { m_inspector = std::move(hooks); }
    // The inspector ordered out when it is visible, else to the front; false
    // without a window side.
    bool showInspectorPanel();
    // The spacing slider's value truncated to half spaces, for the distance field.
    static float setSpacingDistance(float slider) { return spacingDistance(slider); }

    // ---- Lumora staff tools (NotationActionsLumora.cpp) ----
    // Tag 8 hides the accidental of each selected legacy note (its value
    // stays); any other tag becomes its accidental and shows it.
    int doLMAccidental(int32_t tag);
    int doLMAccPos(int32_t tag);
    int addLMLedgers();
    int removeLMLedgers();
    // Each selected legacy note joins the nearest legacy staff below (above)
    // its staff on its page, or the one nearest its height; its position stays.
    int nextLMStaff();
    int previousLMStaff();
    int findClosestLMStaff();
    // Menu items 500000 + n, n 0-6: ledgers on (0, 1, 5), next staff (2),
    // previous staff (3), ledgers off (4), nearest staff (6); other tags do
    // nothing (answer false).
    static constexpr int32_t lumoraMenuBase = 500000;
    bool doLMMenu(int32_t tag);
    // The Lumora tools panel hidden when it is visible, else made when needed
    // and brought to the front; false without a window side.
    bool showLumoraPanel();

private:
    // The command on the main score; `refocus` makes the main window key after.
    bool run(const std::function<void(ScoreView&)>& command, bool refocus);
    // The selection's measures redrawn and the edit rectangle gone: the end of
    // the commands that change the selection themselves.
    void finish(ScoreView& score, bool refocus);
    int tieOffsets(int32_t tag, bool start);
    int changeTies(const std::function<void(LMNote&)>& change);
    int drawingOrder(bool front);
    int textSize(bool larger);
    template <typename Change>
    int lumoraTool(Change&& change);

    Controller& m_controller;
    Editor m_editor;
    bool m_controlPointsOn = false;
    Colour m_imageColour = Colour::black();
    int32_t m_luteIncrementTag = 2;
    bool m_luteChordOn = false;
    std::function<void(float)> m_advanceCursor;
    std::function<void()> m_placeCursor;
    InspectorHooks m_inspector;
    EditorClipboard::CopyTypes m_copyTypes {true, true, true};
};

}  // namespace tessarel
