// The notation actions on the cursor and the layout: rests into a range,
// shifts and fills from the cursor, staff kinds and hiding, partial measures,
// page headers, hairpins over a marked range, feathered beams, the playback
// values of articulations, the font selections and the hot buttons' switch.
#include <algorithm>
#include <vector>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "interaction/display/PageDisplay.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/structure/BarlineCommands.h"
#include "editing/structure/MeterCommands.h"
#include "editing/structure/StaffCommands.h"
#include "editing/undo/Undoer.h"
#include "editing/undo/WholeScoreStep.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Undo kinds that the two feathered-beam commands below hand to the score's undoer before they
// save a beam. They differ so that each command records its own kind of step.
constexpr int32_t notationFeatherKind = 144;
constexpr int32_t notationClearFeatherKind = 146;

}  // namespace

// The range is captured by reference, so the command has to finish before run returns. The methods
// below that fill a local result inside their lambda depend on the same thing.
void NotationActions::insertRests(const Editor::MarkedRange& range)
{
    run([this, &range](ScoreView& s) { m_editor.editInsertRests(s, range); }, false);
}

void NotationActions::shiftImages(bool clear, int32_t which, int32_t direction, float distance, EditCommands& commands)
{
    // The direction only scales the distance: direction -1 with distance 1.5 gives -1.5, and
    // direction 0 gives no shift at all.
    const float amount = static_cast<float>(direction) * distance;
    run([clear, which, amount, &commands](
            ScoreView& s) { commands.inserter().doShift(clear, which, amount, s); },
        true);
}

// Without a main score the lambda is not called, and the caller gets a default-constructed
// outcome.
EditorPaste::Outcome NotationActions::fillAcross(int32_t count, EditCommands& commands)
{
    EditorPaste::Outcome outcome;
    run(
        [this, count, &commands, &outcome](ScoreView& s) {
            // The activity has to be set before the paste starts, because archived classes read it
            // while the command runs. Afterwards it becomes Idle, not whatever it was before.
            m_controller.setActivity(Activity::InsertPaste);
            outcome = commands.paste().editorFillAcross(count, s);
            m_controller.setActivity(Activity::Idle);
            // The placer is optional, and calling an empty std::function throws, hence the test.
            // It comes after the fill so that the cursor is placed on the finished layout.
            if (m_placeCursor)
                m_placeCursor();
        },
        true);
    return outcome;
}

// The same sequence as fillAcross, with the copies going onto the following staves instead of to
// the right.
EditorPaste::Outcome NotationActions::fillDown(int32_t count, EditCommands& commands)
{
    EditorPaste::Outcome outcome;
    run(
        [this, count, &commands, &outcome](ScoreView& s) {
            m_controller.setActivity(Activity::InsertPaste);
            outcome = commands.paste().editorFillDown(count, s);
            m_controller.setActivity(Activity::Idle);
            if (m_placeCursor)
                m_placeCursor();
        },
        true);
    return outcome;
}

void NotationActions::changeStaffType(
    int32_t menuIndex, int32_t staffNumber, int32_t where, bool fromCursor, int32_t dash)
{
    run(
        [menuIndex, staffNumber, where, fromCursor, dash](ScoreView& s) {
            // The step is opened before the staff kind changes and stays open until the lambda
            // ends, so the whole change falls within one undo step.
            WholeScoreStep step(s, "Change Staff Kind");
            BarlineCommands(s).doChangeStaff(menuIndex, staffNumber, where, fromCursor, dash);
        },
        false);
}

void NotationActions::hideThisStaffOnly()
{
    run(
        [this](ScoreView& s) {
            StaffCommands(m_controller.formatter(), s).hideThisStaff();
            // Hiding a staff changes the layout the cursor stands on, so the cursor is placed
            // again once the staff is hidden.
            if (m_placeCursor)
                m_placeCursor();
        },
        true);
}

void NotationActions::clearStaffTypes()
{
    run(
        [](ScoreView& s) {
            // The system is looked up from the cursor's measure. When none is found the command
            // ends here and the cache is left as it was.
            System* system = s.findSystemFromMeasure(s.cMeasure());
            if (system == nullptr)
                return;
            // Hidden staves keep their kind changes too: look through them all.
            for (const auto& staff : system->staffList()) {
                // Empty entries are skipped, and the search goes on after a match, so each staff
                // of this system with the cursor's global number is cleared.
                if (staff && staff->gStaffNum() == s.gStaffNumber())
                    staff->clearSwitchList();
            }
            s.flushCache();
        },
        false);
}

void NotationActions::createPartialMeasure(int32_t numerator, int32_t denominator, bool exclude)
{
    run(
        [this, numerator, denominator, exclude](ScoreView& s) {
            {
                // A measure's meter, its numbering and the system's spacing
                // change together: the whole document is the step.
                WholeScoreStep step(s, "Partial Measure");
                MeterCommands meters(m_controller.formatter(), s);
                // The order matters: the measure is changed first, then the cursor is placed on
                // the new layout, and last the score's durations are worked out from the new
                // meter. All of it happens while the step is open.
                meters.makePartialMeasure(s.cMeasure(), numerator, denominator, exclude);
                if (m_placeCursor)
                    m_placeCursor();
                s.calcScoreDurations();
            }
        },
        true);
}

int NotationActions::makeHeader()
{
    int made = 0;
    run(
        [&made](ScoreView& s) {
            // The loop walks its own copy of the selection, so it stays valid even if converting a
            // text alters the edit list.
            const ScoreView::ImageList selection = s.editList();
            for (const auto& image : selection) {
                // An empty entry, a routine code that is not a text's, or a failed cast all give
                // null and are passed over. Only conversions that report success are counted.
                auto* text = image && isATextImage(image->routineCode()) ? dynamic_cast<LMText*>(image.get()) : nullptr;
                if (text != nullptr && s.convertToHeader(*text))
                    ++made;
            }
            s.flushCache();
        },
        false);
    return made;
}

int NotationActions::removeHeader(std::span<const Rect> selectionRects)
{
    int removed = 0;
    run(
        [&removed, selectionRects](ScoreView& s) {
            // A copy: converting takes the header out of the list.
            const std::vector<std::shared_ptr<LMText>> headers = s.headerList();
            for (const auto& header : headers) {
                const Rect bounds = header->bounds();
                // A header that meets several rectangles is still converted and counted once. With
                // no rectangles nothing matches, and the answer is 0.
                if (std::any_of(selectionRects.begin(), selectionRects.end(),
                        [&](const Rect& rect) { return PageDisplay::rectsMeetOpen(rect, bounds); })) {
                    s.convertToText(*header);
                    ++removed;
                }
            }
            s.flushCache();
        },
        false);
    return removed;
}

void NotationActions::restoreImageColour()
{
    // Only the remembered colour changes; the selected objects keep theirs. This does not go
    // through run, so the main window is made key even without a main score.
    m_imageColour = Colour::black();
    m_controller.activateMainWindow();
}

void NotationActions::buildCresc(Chooser& chooser, const Editor::LineRange& range, bool shift)
{
    run([this, &chooser, &range, shift](ScoreView& s) { m_editor.editBuildCresc(s, chooser, range, shift); }, false);
}

void NotationActions::buildDecresc(Chooser& chooser, const Editor::LineRange& range, bool shift)
{
    run([this, &chooser, &range, shift](ScoreView& s) { m_editor.editBuildDecresc(s, chooser, range, shift); }, false);
}

bool NotationActions::createFeatheredBeams(int32_t featherType)
{
    bool made = false;
    run(
        [this, featherType, &made](ScoreView& s) {
            Undoer& undo = s.undoer();
            undo.setUndoType(notationFeatherKind);
            undo.setQVScore(&s);
            // The copy list is emptied once, before the loop, so the step holds only beams saved
            // by this command.
            undo.emptyCopyList();
            for (const auto& image : s.editList()) {
                if (!image || !isAnyNoteOrRest(image->routineCode()))
                    continue;
                const BeamMember member(image.get());
                const std::shared_ptr<LMBeam> beam = member.isUsable() ? member.beam() : nullptr;
                if (!beam)
                    continue;
                // The beam is saved before the attempt, since starting a feathered run may split
                // an existing one. A beam that refuses has been saved too, and the loop moves on
                // to the next note.
                undo.saveCopy(beam);
                if (beam->createFeatherStartingAt(featherType, image.get())) {
                    made = true;
                    break;
                }
            }
            // finish already makes the main window key, which is why run is given false. It is
            // reached whether or not a beam took the feather type.
            finish(s, true);
        },
        false);
    return made;
}

int NotationActions::clearAllFeatheredBeams()
{
    int cleared = 0;
    run(
        [this, &cleared](ScoreView& s) {
            Undoer& undo = s.undoer();
            undo.setUndoType(notationClearFeatherKind);
            undo.setQVScore(&s);
            undo.emptyCopyList();
            std::vector<LMBeam*> done;
            for (const auto& image : s.editList()) {
                if (!image || !isAnyNoteOrRest(image->routineCode()))
                    continue;
                const BeamMember member(image.get());
                const std::shared_ptr<LMBeam> beam = member.isUsable() ? member.beam() : nullptr;
                // Several selected notes can share a beam. With two notes in one beam and a third
                // in another, the count is 2. Without this test the second note would save a copy
                // of a beam already cleared.
                if (!beam || std::find(done.begin(), done.end(), beam.get()) != done.end())
                    continue;
                done.push_back(beam.get());
                undo.saveCopy(beam);
                beam->clearFeatherBeams();
                // Counts the beams handled, whether or not they had feathered runs to lose.
                ++cleared;
            }
            finish(s, true);
        },
        false);
    return cleared;
}

float NotationActions::getRelDurOfArtic(int32_t code) const
{
    return m_controller.getPreferences().relDurForArtic(code);
}

int32_t NotationActions::getNewVelocityFrom(int32_t code) const
{
    return m_controller.getPreferences().newVelocityForArtic(code);
}

int32_t NotationActions::getVelocityOfArtic(int32_t) const
{
    return m_controller.getPreferences().currentVel();
}

bool NotationActions::setDefaultFont(int32_t font)
{
    Drawer& drawer = m_controller.drawer();
    // Choosing the current font stops here, before glyphs are loaded or the drawing is thrown
    // away.
    if (font == drawer.musicFont())
        return false;
    // The preferences are copied, changed in one field and set back, so the other drawing settings
    // survive.
    DrawingPreferences drawing = drawer.preferences();
    drawing.defaultFont = font;
    drawer.setPreferences(drawing);
    drawer.newLoadFontGlyphs(font);
    drawer.setMusicFont(30.0f);
    // The font changes even when there is no main score; only the redraw is skipped, and the
    // answer is still true.
    if (ScoreView* main = m_controller.scoreView())
        main->flushCache();
    return true;
}

bool NotationActions::showInspectorPanel()
{
    // All three hooks must be set before one is used, since calling an empty one would throw.
    if (!m_inspector.visible || !m_inspector.show || !m_inspector.hide)
        return false;
    if (m_inspector.visible())
        m_inspector.hide();
    else
        m_inspector.show();
    return true;
}

Preferences::FontChoice NotationActions::selectStaffFont()
{
    // The code given to setNewFont and the font returned must name the same thing, here 1 and the
    // staff font. Otherwise the panel would show one font and change another. The three methods
    // below pair 2, 3 and 4 in the same way.
    m_controller.setNewFont(1);
    return m_controller.getPreferences().staffFont();
}

Preferences::FontChoice NotationActions::selectLyricFont()
{
    m_controller.setNewFont(2);
    return m_controller.getPreferences().lyricFont();
}

Preferences::FontChoice NotationActions::setPNumFont()
{
    m_controller.setNewFont(3);
    return m_controller.getPreferences().pageNumberFont();
}

Preferences::FontChoice NotationActions::setMNumFont()
{
    m_controller.setNewFont(4);
    return m_controller.getPreferences().measureNumberFont();
}

std::string_view NotationActions::showHideButtons()
{
    ScoreView* main = m_controller.scoreView();
    // Without a main score nothing is switched, and the title is the one for hidden buttons.
    if (main == nullptr)
        return checkButtonsMenu(false);
    const bool shown = main->shouldDrawButtons();
    main->setShowButtons(!shown);
    // The title follows the new state: buttons that were shown are now hidden, so the item reads
    // "Show All Buttons".
    return checkButtonsMenu(!shown);
}

}  // namespace tessarel
