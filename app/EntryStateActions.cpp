/*
 * Keeps the step-entry buttons and fields in step with what is typed, and forwards cursor moves,
 * lyric settings and dots to the objects that carry them out. A typed command enters through
 * followTypedCommand, which picks a palette method by length; that method updates the
 * natural-notation state held here, the score window's buttons through the passed pointer, and the
 * tablature steps held by SpecialNotationActions. The main score is fetched from the controller on
 * each call rather than cached, so a null score is handled where it is used. Tuplet and image-size
 * changes end in an optional callback that refreshes the view.
 */
#include "app/EntryStateActions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Controller.h"
#include "app/SpecialNotationActions.h"
#include "document/entry/LyricVerses.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/window/ScoreWindowControls.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// The tablature panels' entry steps by value letter: w h q e s t.
std::optional<int32_t> entryStateStepFor(char letter)
{
    // Steps run from long to short with the dotted values in between: plain values take the even
    // numbers up to 8, and setPalette2 fills 1, 3, 5 and 7 with the dotted ones. A dotted quarter
    // is 3, just before the plain quarter at 4.
    switch (letter) {
    case 'w': return 0;
    case 'h': return 2;
    case 'q': return 4;
    case 'e': return 6;
    case 's': return 8;
    case 't': return 9;
    default: return std::nullopt;
    }
}

std::optional<int32_t> entryStateNoteButtonFor(char letter)
{
    // The position in this string is the button tag, so the order of the letters matters: q gives
    // 2 and t gives 5. The next number, 6, is scoreNoteNone.
    constexpr std::string_view letters = "whqest";
    const std::size_t at = letters.find(letter);
    if (at == std::string_view::npos)
        return std::nullopt;
    return static_cast<int32_t>(at);
}

}  // namespace

// ---- Palettes ---------------------------------------------------------------------------------

void EntryStateActions::setPalette(std::string_view command, ScoreWindowControls* window)
{
    // An empty command becomes a null character, which matches no letter below and so takes the
    // "none" path.
    const char letter = command.empty() ? '\0' : command.front();
    // Without a window the natural-notation buttons and dots stay as they were too; only the
    // tablature step further down can still change.
    if (window != nullptr) {
        if (const auto tag = entryStateNoteButtonFor(letter)) {
            window->changeScoreNoteButtonsTo(*tag);
        } else {
            // Only an unrecognised letter resets the natural-notation button. Typing "n" lands
            // here, and the second character then selects a button through setPalette2.
            window->changeScoreNoteButtonsTo(scoreNoteNone);
            m_natNoteButton = natNone;
        }
        window->clearScoreDots();
        clearNatDots();
    }
    if (const auto step = entryStateStepFor(letter)) {
        SpecialNotationActions& tablature = m_controller.specialNotationActions();
        if (dulcimerPanel())
            tablature.selectRhythm(SpecialNotationActions::Instrument::Dulcimer, *step);
        if (guitarPanel())
            tablature.selectRhythm(SpecialNotationActions::Instrument::Guitar, *step);
    }
}

void EntryStateActions::setPalette2(std::string_view command, ScoreWindowControls* window)
{
    // Both characters are read by index below, so the size check has to come first.
    if (window == nullptr || command.size() < 2)
        return;
    const char first = command[0];
    const char second = command[1];
    if (first == 'n') {
        // The position is the button tag: "nq" gives 4, and a second letter not in the string
        // gives natNone. The score window's note buttons are left alone on this path.
        constexpr std::string_view letters = "ldwhqes";
        const std::size_t at = letters.find(second);
        m_natNoteButton = at == std::string_view::npos ? natNone : static_cast<int32_t>(at);
        clearNatDots();
        return;
    }
    if (second != '.')
        return;
    // Position times two plus one gives the odd, dotted step: "h." is 0 and gives 1, "q." is 1 and
    // gives 3, "s." is 3 and gives 7.
    constexpr std::string_view dotted = "hqes";
    if (const std::size_t at = dotted.find(first); at != std::string_view::npos) {
        // The dulcimer panel's dotted steps, selected only once it exists.
        if (dulcimerPanel())
            m_controller.specialNotationActions().selectRhythm(
                SpecialNotationActions::Instrument::Dulcimer, static_cast<int32_t>(at) * 2 + 1);
        window->setPalette2(command);
    } else if (first == 'w' || first == 't') {
        // A dotted w or t has no step in the panel's numbering, so it reaches only the window.
        window->setPalette2(command);
    }
}

void EntryStateActions::passPalette(std::string_view duration, ScoreWindowControls* window)
{
    if (window == nullptr)
        return;
    const char letter = duration.empty() ? '\0' : duration.front();
    const auto tag = entryStateNoteButtonFor(letter);
    // The value letters with tags 1 to 5 go to the window's buttons and leave m_noteButton as it
    // is; w, with tag 0, is recorded in m_noteButton instead. Other letters set both m_noteButton
    // and the natural-notation button to none.
    if (tag && *tag > 0) {
        window->changeScoreNoteButtonsTo(*tag);
    } else if (letter == 'w') {
        m_noteButton = 0;
    } else {
        m_noteButton = scoreNoteNone;
        m_natNoteButton = natNone;
    }
    window->clearScoreDots();
    clearNatDots();
}

void EntryStateActions::clearPalette(ScoreWindowControls* window)
{
    if (window != nullptr) {
        window->changeScoreNoteButtonsTo(scoreNoteNone);
        window->clearScoreDots();
    }
    // These two resets sit outside the window check, so unlike setPalette this clears the
    // natural-notation state even when no score is open.
    m_natNoteButton = natNone;
    clearNatDots();
}

void EntryStateActions::changeNoteButtonsTo(ScoreWindowControls* window)
{
    // Drops the natural-notation choice and the dots, but leaves the window's selected note value
    // untouched.
    m_natNoteButton = natNone;
    clearNatDots();
    if (window != nullptr)
        window->clearScoreDots();
}

void EntryStateActions::followTypedCommand(std::string_view command, ScoreWindowControls* window)
{
    // Characters, not bytes: an accented letter of a lyric counts once.
    const std::size_t length = utf8Length(command);
    // A single accented letter takes this branch although it has several bytes. setPalette then
    // looks at its first byte, which equals no ASCII letter, so the buttons go to none.
    if (length == 1)
        setPalette(command, window);
    else if (length == 2)
        setPalette2(command, window);
    else
        clearPalette(window);
}

bool EntryStateActions::dulcimerPanel() const
{
    const PanelHost* panels = m_controller.panelHost();
    // This answer gates each selectRhythm call for the panel and each read of its step. A missing
    // panel host counts as a panel that was not loaded.
    return panels != nullptr && panels->panelExists(ShellPanel::DulcimerPanel);
}

bool EntryStateActions::guitarPanel() const
{
    const PanelHost* panels = m_controller.panelHost();
    return panels != nullptr && panels->panelExists(ShellPanel::GuitarPanel);
}

std::optional<int32_t> EntryStateActions::dulcimerIncrement() const
{
    if (!dulcimerPanel())
        return std::nullopt;
    return m_controller.specialNotationActions().rhythmTag(SpecialNotationActions::Instrument::Dulcimer);
}

std::optional<int32_t> EntryStateActions::guitarIncrement() const
{
    if (!guitarPanel())
        return std::nullopt;
    return m_controller.specialNotationActions().rhythmTag(SpecialNotationActions::Instrument::Guitar);
}

void EntryStateActions::addDots(int32_t tag, Chooser& chooser)
{
    if (m_controller.scoreView() == nullptr)
        return;
    // Other tags add no text, yet the main window is still activated; without a score neither
    // happens.
    if (tag == 0)
        chooser.addCommand(".");
    else if (tag == 1)
        chooser.addCommand("..");
    m_controller.activateMainWindow();
}

// ---- Tuplets --------------------------------------------------------------------------------------

bool EntryStateActions::tupletButton(int32_t tag) const
{
    // The range is checked while the tag is still signed, because a negative value would turn into
    // a huge index in the cast. A tag outside the range reads as off.
    if (tag < 0 || tag >= static_cast<int32_t>(m_tupletButtons.size()))
        return false;
    return m_tupletButtons[static_cast<std::size_t>(tag)];
}

void EntryStateActions::setTuplet(int32_t tag, bool state, ScoreWindowControls* window)
{
    // A tag out of range changes no button here, but the window is still told and the view still
    // refreshed.
    if (tag >= 0 && tag < static_cast<int32_t>(m_tupletButtons.size())) {
        m_tupletButtons[static_cast<std::size_t>(tag)] = state;
        // The three act as a radio group while one is switched on.
        if (state) {
            // Switching on tag 1 while tag 0 is on leaves only tag 1 on. Switching a button off
            // skips this loop, so the others keep their state.
            for (std::size_t other = 0; other < m_tupletButtons.size(); ++other) {
                if (static_cast<int32_t>(other) != tag)
                    m_tupletButtons[other] = false;
            }
        }
    }
    if (window != nullptr)
        window->changeScoreTupletTo(tag, state);
    // Called after the array is final, since a view that reads tupletButton from the callback
    // would otherwise show a half-made change.
    if (m_showTuplets)
        m_showTuplets();
}

void EntryStateActions::changeTupletTo(int32_t kind, bool state)
{
    if (kind < 0 || kind >= static_cast<int32_t>(m_tupletButtons.size()))
        return;
    // Clearing first means that a false state leaves all the buttons off. The score window is not
    // told here, in contrast to setTuplet.
    m_tupletButtons.fill(false);
    m_tupletButtons[static_cast<std::size_t>(kind)] = state;
    if (m_showTuplets)
        m_showTuplets();
}

void EntryStateActions::clearTuplets(ScoreWindowControls* window)
{
    // Must be read before the fill, which wipes the evidence. It makes repeated calls alternate:
    // with tag 1 on, the first call leaves none on and the second turns on tag 0.
    const bool anyOn = std::any_of(m_tupletButtons.begin(), m_tupletButtons.end(), [](bool on) { return on; });
    m_tupletButtons.fill(false);
    if (!anyOn)
        m_tupletButtons[0] = true;
    if (window != nullptr)
        window->clearScoreTuplets();
    if (m_showTuplets)
        m_showTuplets();
    m_controller.activateMainWindow();
}

int32_t EntryStateActions::getTuplet(const ScoreWindowControls* window)
{
    // With no window the result is 0, which a caller cannot tell from a window that itself answers
    // 0.
    return window != nullptr ? window->getTuplet() : 0;
}

// ---- Cursor moves and entry toggles -------------------------------------------------------------------

void EntryStateActions::setVoice(int32_t fieldVoice, Navigation& navigation)
{
    // The five cursor moves share this shape: without a score they return before activating the
    // window, so focus does not move either.
    if (m_controller.scoreView() == nullptr)
        return;
    m_controller.activateMainWindow();
    navigation.setScoreVoice(fieldVoice);
}

void EntryStateActions::nextVoice(int32_t tag, Navigation& navigation)
{
    if (m_controller.scoreView() == nullptr)
        return;
    m_controller.activateMainWindow();
    navigation.scoreNextVoice(tag);
}

void EntryStateActions::nextSubBeat(int32_t tag, Navigation& navigation)
{
    if (m_controller.scoreView() == nullptr)
        return;
    m_controller.activateMainWindow();
    navigation.scoreNextSubBeat(tag);
}

void EntryStateActions::setCrossStaff(int32_t tag, Navigation& navigation)
{
    if (m_controller.scoreView() == nullptr)
        return;
    m_controller.activateMainWindow();
    navigation.scoreCrossStaff(tag);
}

void EntryStateActions::stepBack(Navigation& navigation)
{
    if (m_controller.scoreView() == nullptr)
        return;
    m_controller.activateMainWindow();
    navigation.scoreStepBack();
}

void EntryStateActions::toggleIncrement(bool fromMenu, ScoreWindowControls* window)
{
    if (window != nullptr && fromMenu)
        window->setAutoIncrement(!window->autoIncrement());
}

void EntryStateActions::forceAlignmentBar(bool on, ScoreWindowControls* window)
{
    if (window != nullptr)
        window->setAlignmentOn(on);
}

void EntryStateActions::clearDots(ScoreWindowControls* window)
{
    if (window != nullptr)
        window->clearScoreDots();
}

// ---- Voices, verses, leading, image size ---------------------------------------------------------------

void EntryStateActions::incrementVoice()
{
    ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return;
    // The stem direction serves as the voice index, from 0; the remainder takes voicesPerStaff - 1
    // back to 0.
    main->scoreSetStemDir((main->stemDir() + 1) % ScoreView::voicesPerStaff);
}

float EntryStateActions::setLeading(float value, bool fromSlider)
{
    float leading = value;
    if (fromSlider) {
        // Doubling, cutting the fraction and halving keeps half points: 7.8 becomes 15.6, then 15,
        // then 7.5. The cut is toward zero, so -1.3 gives -1.0.
        leading = std::trunc(value * 2.0f) * 0.5f;
        // Only slider values are stored, so after a typed value leadingForm still returns the last
        // slider result.
        m_leadingForm = leading;
    }
    if (ScoreView* main = m_controller.scoreView())
        LyricVerses::setScoreLeading(*main, leading);
    m_controller.activateMainWindow();
    return leading;
}

void EntryStateActions::setVerse(int32_t verse)
{
    // The field keeps the number exactly as given, even when it is below 1 or no score is open.
    m_verseForm = verse;
    if (ScoreView* main = m_controller.scoreView())
        LyricVerses::setScoreVerse(*main, verse);
    m_controller.activateMainWindow();
}

void EntryStateActions::setCurrentPointSize(float size)
{
    if (ScoreView* main = m_controller.scoreView())
        main->setImageSize(size);
}

void EntryStateActions::restoreImageSize(std::optional<float> setupPointSize)
{
    const float size = setupPointSize.value_or(24.0f);
    // The two calls differ in precision: for 23.5 the field shows 23, because setImageSize drops
    // the fraction, while the score receives 23.5.
    setImageSize(size);
    setCurrentPointSize(size);
    m_controller.activateMainWindow();
}

// ---- Play-from field -----------------------------------------------------------------------------------

void EntryStateActions::toTop()
{
    m_playFrom = 1;
    m_controller.activateMainWindow();
}

int32_t EntryStateActions::playStart() const
{
    const ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return 0;
    // Cast to signed so that it can be compared with the field and go below zero. In a score of 10
    // measures a field of 12 gives index 9; an empty score gives -1, which the outer max raises to
    // 0.
    const auto measures = static_cast<int32_t>(main->mInfoList().size());
    // The field counts from 1; a field at 0 (or below) starts at the first measure.
    return std::max(std::min(m_playFrom, measures) - 1, 0);
}

// ---- Error indicator and activity text -------------------------------------------------------------------

std::optional<std::string> EntryStateActions::activityText() const
{
    const ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return std::nullopt;
    // Reached only with a score open, whereas activityDisplay called directly also answers without
    // one.
    return activityDisplay();
}

std::string EntryStateActions::loadingText(int32_t version)
{
    std::array<char, 32> text {};
    // The fixed words take 21 characters, leaving 10 for the number in a 32-byte buffer with its
    // terminator. Longer output is cut, not overrun.
    std::snprintf(text.data(), text.size(), "Loading file version %d", version);
    return text.data();
}

std::string EntryStateActions::activityDisplay() const
{
    // The override wins until undoDisplayChanged empties it, so an empty string here means that no
    // override is set.
    if (!m_activityOverride.empty())
        return m_activityOverride;
    const ScoreView* main = m_controller.scoreView();
    return main != nullptr ? main->undoer().undoDisplayText() : std::string("No Undo");
}

// ---- MIDI processing ------------------------------------------------------------------------------

int32_t EntryStateActions::midiProc() const { return m_controller.midiProc(); }

void EntryStateActions::setMidiProc(int32_t state) { m_controller.setMidiProc(state); }

bool EntryStateActions::receiveMidi() const
{
    // The player's switch is always on, so the mode alone decides.
    return midiOn() && midiProc() == 1;
}

// ---- Walks through the selection ---------------------------------------------------------------------

LMBeam* EntryStateActions::nextBeam(const LMBeam* after) const
{
    const ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return nullptr;
    // With no starting beam the search counts as already past it, so the first match is returned.
    bool passed = after == nullptr;
    for (const auto& image : main->editList()) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        const BeamMember member(image.get());
        // Only the first note of a beam counts; otherwise a beam with several selected notes would
        // come up once for each of them.
        if (!member.isUsable() || !member.isBeamed() || !member.isFirstNote() || !member.beam())
            continue;
        // Tested before the comparison below, so that `after` itself is skipped and the next match
        // is returned. If `after` is not in the selection, the walk ends with null.
        if (passed)
            return member.beam().get();
        if (member.beam().get() == after)
            passed = true;
    }
    return nullptr;
}

LMImage* EntryStateActions::nextImage(const LMImage* after) const
{
    const ScoreView* main = m_controller.scoreView();
    if (main == nullptr || main->editList().empty())
        return nullptr;
    const auto& list = main->editList();
    if (after != nullptr) {
        // Stopping one short of the end keeps i + 1 valid. The last object therefore finds no
        // successor and falls through to the front, as does one no longer selected; a single
        // selected object yields itself, so a caller's loop needs its own stop.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i].get() == after)
                return list[i + 1].get();
        }
    }
    return list.front().get();
}

}  // namespace tessarel
