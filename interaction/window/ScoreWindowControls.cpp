/*
 * Keeps the state behind a score window's note, dot, tempo and tuplet controls. Button clicks send
 * a command to the Chooser and update the displayed state, while followTypedCommand works the
 * other way and sets the buttons from typed text. The tempo is held as a field, a slider position
 * and a second display counted in a chosen note value; updateTempo refreshes all three. Choosing a
 * tuplet kind drops the others, and applyTupletTo hands the result to the Chooser as a pair of
 * numbers.
 */
#include "interaction/window/ScoreWindowControls.h"

#include <algorithm>
#include <bit>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "model/core/Utilities.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// log2 of a positive duration, truncated; -1 for none.
int32_t scoreWindowControlsLog2(int32_t duration)
{
    if (duration <= 0)
        return -1;
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(duration))) - 1;
}

}  // namespace

std::optional<std::string_view> ScoreWindowControls::commandForDuration(int32_t duration)
{
    const int32_t k = scoreWindowControlsLog2(duration);
    // Durations from 32 to 16383 reach entries 0 to 8, rounding down to a power of two: 1536 gives
    // k = 10 and entry 5, just as 1024 does.
    if (k < 5 || k > 13)
        return std::nullopt;
    return transCom[static_cast<std::size_t>(k - 5)];
}

std::optional<int32_t> ScoreWindowControls::noteButtonForDuration(int32_t duration)
{
    const int32_t k = scoreWindowControlsLog2(duration);
    if (k < 6 || k > 12)
        return std::nullopt;
    // Longer durations get lower numbers: 4096 (k = 12) gives 1 and 64 (k = 6) gives 7.
    return 13 - k;
}

void ScoreWindowControls::setScoreNoteKind(int32_t tag, Chooser& chooser)
{
    if (tag < 0 || tag >= static_cast<int32_t>(paletteCom.size()))
        return;
    chooser.setCommand(paletteCom[static_cast<std::size_t>(tag)]);
    changeScoreNoteButtonsTo(tag);
}

void ScoreWindowControls::setScoreNoteKindFrom(int32_t duration, Chooser& chooser)
{
    const auto command = commandForDuration(duration);
    if (!command)
        return;
    chooser.setCommand(*command);
    clearScoreDots();
}

void ScoreWindowControls::changeScoreNoteButtonsTo(int32_t tag)
{
    m_noteButton = tag;
    clearScoreDots();
}

void ScoreWindowControls::doScoreDotButton(Chooser& chooser)
{
    m_dot = true;
    chooser.addCommand(".");
}

void ScoreWindowControls::followTypedCommand(std::string_view command)
{
    // Characters, not bytes: an accented letter of a lyric counts once.
    const std::size_t length = utf8Length(command);
    // Typing "q" and then "q." picks the button on the first call and sets the dot on the second,
    // which leaves the button alone. Empty or longer text falls back to the last palette entry.
    if (length == 1)
        setPalette(command);
    else if (length == 2)
        setPalette2(command);
    else
        clearPalette();
    if (m_typedReport)
        m_typedReport(command);
}

void ScoreWindowControls::setPalette(std::string_view command)
{
    // The last entry stands for no match, so the loop stops short of it. With no break, a later
    // entry sharing the first character would win.
    constexpr int32_t none = static_cast<int32_t>(paletteCom.size()) - 1;
    int32_t tag = none;
    for (int32_t button = 0; button < none && !command.empty(); ++button) {
        if (paletteCom[static_cast<std::size_t>(button)].front() == command.front())
            tag = button;
    }
    changeScoreNoteButtonsTo(tag);
}

void ScoreWindowControls::setPalette2(std::string_view command)
{
    if (command.size() < 2 || command[1] != '.')
        return;
    switch (command[0]) {
    case 'w':
    case 'h':
    case 'q':
    case 'e':
    case 's':
    case 't': m_dot = true; break;
    default: break;
    }
}

void ScoreWindowControls::clearPalette()
{
    changeScoreNoteButtonsTo(static_cast<int32_t>(paletteCom.size()) - 1);
}

int32_t ScoreWindowControls::tempoFromSlider(int32_t position)
{
    // The steps widen from 2 to 3, 5 and 10 as the slider rises, and the pieces join without a
    // jump back: 28 gives 60, 29 gives 63, 48 gives 120, 49 gives 125, 68 gives 220 and 69 gives
    // 230.
    if (position < 29)
        return 2 * position + 4;
    if (position <= 48)
        return 3 * position - 24;
    if (position <= 68)
        return 5 * position - 120;
    return 10 * position - 460;
}

int32_t ScoreWindowControls::sliderFromTempo(int32_t tempo) { return tempoSliderFromValue(tempo); }

void ScoreWindowControls::setScoreTempoFromSlider(int32_t position)
{
    m_tempoSlider = position;
    m_tempoField = static_cast<float>(tempoFromSlider(position));
}

void ScoreWindowControls::setScoreTempoFromField(float tempo)
{
    // The field's value is taken as a whole number of beats per minute.
    const auto whole = static_cast<int32_t>(tempo);
    m_tempoField = static_cast<float>(whole);
    m_tempoSlider = sliderFromTempo(whole);
}

void ScoreWindowControls::updateTempo(float tempo)
{
    // The field keeps its fraction here, unlike in setScoreTempoFromField; only the slider works
    // from the truncated value.
    m_tempoField = tempo;
    m_tempoSlider = sliderFromTempo(static_cast<int32_t>(tempo));
    setSecondTempoDisplay(tempo);
}

void ScoreWindowControls::passScoreTempo(float tempo, ScoreView& score)
{
    score.setScoreTempo(tempo);
    updateTempo(tempo);
    score.fields().durationsNeedUpdating = true;
}

float ScoreWindowControls::tempoInNoteValue(float quarterTempo, int32_t noteValue)
{
    // Divides by the note's length in quarters. At 120, value 0 (three quarters) gives 40, value 4
    // (0.75) gives 160 and value 7 (a quarter of one) gives 480; 3 and unlisted values leave the
    // tempo unchanged.
    switch (noteValue) {
    case 0: return quarterTempo / 3.0f;
    case 1: return quarterTempo * 0.5f;
    case 2: return quarterTempo / 1.5f;
    case 4: return quarterTempo / 0.75f;
    case 5: return quarterTempo * 2.0f;
    case 6: return quarterTempo / 0.375f;
    case 7: return quarterTempo * 4.0f;
    default: return quarterTempo;
    }
}

std::string_view ScoreWindowControls::tempoNoteImage(int32_t noteValue)
{
    static constexpr std::array<std::string_view, 8> images {
        "note0.tif", "note1.tif", "note2.tif", "note3.tif", "note4.tif", "note5.tif", "note6.tif", "note7.tif"};
    // Out-of-range values take image 3, matching the unchanged tempo tempoInNoteValue returns for
    // them.
    return noteValue >= 0 && noteValue < 8 ? images[static_cast<std::size_t>(noteValue)] : images[3];
}

void ScoreWindowControls::setSecondTempoDisplay(float tempo)
{
    // The display holds the converted tempo, but the report receives the unconverted one. At 100
    // with note value 2 the tempo is about 66.67 and the field shows 66.
    m_playbackTempo = tempoInNoteValue(tempo, m_tempoNote);
    m_tempoNoteField = static_cast<int32_t>(m_playbackTempo);
    if (m_tempoReport)
        m_tempoReport(m_tempoNote, tempo);
}

void ScoreWindowControls::autoChangeTempoNote(int32_t noteValue)
{
    m_tempoNote = noteValue;
    setSecondTempoDisplay(m_tempoField);
}

void ScoreWindowControls::updateTempoNoteTag(int32_t noteValue, float scoreTempo)
{
    // Converts the tempo passed in, not the field's, and does not call the tempo report.
    m_tempoNote = noteValue;
    m_playbackTempo = tempoInNoteValue(scoreTempo, noteValue);
    m_tempoNoteField = static_cast<int32_t>(m_playbackTempo);
}

void ScoreWindowControls::changeScoreTupletTo(int32_t kind, bool state)
{
    if (kind < 0 || kind > 2)
        return;
    // Clearing all first keeps the kinds exclusive; a false state leaves none on.
    m_tuplets = {};
    m_tuplets[static_cast<std::size_t>(kind)] = state;
}

void ScoreWindowControls::toggleTuplet(int32_t kind)
{
    if (kind < 0 || kind > 2)
        return;
    changeScoreTupletTo(kind, !m_tuplets[static_cast<std::size_t>(kind)]);
}

void ScoreWindowControls::doScoreTuplet(int32_t tag, bool state)
{
    if (tag < 0 || tag > 2)
        return;
    changeScoreTupletTo(tag, state);
    if (m_tupletReport)
        m_tupletReport(tag, state);
}

void ScoreWindowControls::scoreUpdateTuplet(int32_t tag, int32_t value)
{
    // Tag 0 sets the count getTuplet returns for a free tuplet, any other tag the number inTimeOf
    // returns for it.
    if (tag != 0)
        m_tuplet2Form = value;
    else
        m_tuplet1Form = value;
}

void ScoreWindowControls::clearScoreTuplets()
{
    // Works as a toggle: with nothing on, kind 0 is turned on instead.
    if (std::ranges::any_of(m_tuplets, [](bool on) { return on; }))
        m_tuplets = {};
    else
        m_tuplets[0] = true;
}

int32_t ScoreWindowControls::getTuplet() const
{
    if (tupletOn(TupletKind::triplet))
        return 3;
    if (tupletOn(TupletKind::quintuplet))
        return 5;
    if (tupletOn(TupletKind::free))
        return m_tuplet1Form;
    return 0;
}

int32_t ScoreWindowControls::inTimeOf() const
{
    if (tupletOn(TupletKind::triplet))
        return 2;
    if (tupletOn(TupletKind::quintuplet))
        return 4;
    if (tupletOn(TupletKind::free))
        return std::max(m_tuplet2Form, 1);
    return 2;
}

void ScoreWindowControls::applyTupletTo(Chooser& chooser) const
{
    const int32_t tuplet = getTuplet();
    // A triplet is passed as 3 and 2. With no tuplet the second number is 0, not the 2 inTimeOf
    // would return, and a free tuplet with a count of 0 is passed the same way.
    chooser.setTuplet(tuplet, tuplet == 0 ? 0 : inTimeOf());
}

}  // namespace tessarel
