/*
 * Keeps the play, play-from and pause buttons of four places in step and passes playback and tempo
 * requests to the host, which does the playing. A click or command first updates button states,
 * then calls the host. m_playingScore marks a session: pausePlayback and tempo changes to a
 * running score depend on it, and shutOff clears it. Tempo requests set the field and the slider,
 * then go on to the score or the transport panel as each case needs. m_variableNoteTempo is worked
 * out from the quarter tempo by dividing by m_tempoMultiplier.
 */
#include "interaction/window/TransportCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interaction/window/ScoreWindowControls.h"
#include "model/core/Utilities.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

constexpr int32_t transportTopTempo = 420;
constexpr int32_t transportTempoStep = 10;

// A start 12.5 quarter beats in gives "playFrom 12.50". snprintf cuts a longer text to the buffer
// instead of writing past it.
std::string transportPlayFromMessage(float beats)
{
    char text[48];
    std::snprintf(text, sizeof text, "playFrom %.2f", static_cast<double>(beats));
    return text;
}

}  // namespace

TransportCommands::TransportCommands(TransportHost& host) : m_host(host) {}

void TransportCommands::setTransportPanel(bool exists, bool visible)
{
    m_transportExists = exists;
    m_transportVisible = visible;
}

void TransportCommands::setScoreWindowHasToolBar(bool has)
{
    for (ButtonSet* set : {&m_tool, &m_temp})
        for (Button* button : {&set->play, &set->playFrom, &set->pause}) {
            button->present = has;
            // setIfPresent skips absent buttons, so one left on here could not be turned off until
            // the tool bar came back.
            if (!has)
                button->on = false;
        }
}

int32_t TransportCommands::playStart(int32_t playFromField) const
{
    if (!m_host.hasMainScore())
        return 0;
    // The field counts measures from 1 and the host from 0. In a score of 12 measures, 5 gives 4,
    // 40 gives 11, and 0 or less gives 0, as does a score with no measures.
    return std::max(std::min(playFromField, m_host.measureCount()) - 1, 0);
}

void TransportCommands::setIfPresent(Button& button, bool on)
{
    if (button.present)
        button.on = on;
}

void TransportCommands::turnOff(Button& button) { setIfPresent(button, false); }

// The tag says where the click came from, and the new state is copied to all four places. The
// transport panel is left out while it is not visible, unless the click came from it. An unknown
// tag changes no button.
void TransportCommands::copyPlayButtons(int32_t tag, bool on)
{
    const bool transport = transportPanelVisible();
    switch (tag) {
    case ControlPanel:
        setIfPresent(m_control.play, on);
        setIfPresent(m_tool.play, on);
        if (transport)
            setIfPresent(m_transport.play, on);
        setIfPresent(m_temp.play, on);
        break;
    case TransportPanel:
        setIfPresent(m_transport.play, on);
        setIfPresent(m_control.play, on);
        setIfPresent(m_tool.play, on);
        setIfPresent(m_temp.play, on);
        break;
    case ToolBar:
        setIfPresent(m_tool.play, on);
        setIfPresent(m_control.play, on);
        if (transport)
            setIfPresent(m_transport.play, on);
        setIfPresent(m_temp.play, on);
        break;
    case PlaybackView:
        setIfPresent(m_temp.play, on);
        setIfPresent(m_control.play, on);
        if (transport)
            setIfPresent(m_transport.play, on);
        setIfPresent(m_tool.play, on);
        break;
    default:
        break;
    }
}

// Follows the same pattern as copyPlayButtons, for the play-from buttons.
void TransportCommands::copyPlayFromButtons(int32_t tag, bool on)
{
    const bool transport = transportPanelVisible();
    switch (tag) {
    case ControlPanel:
        setIfPresent(m_control.playFrom, on);
        setIfPresent(m_tool.playFrom, on);
        if (transport)
            setIfPresent(m_transport.playFrom, on);
        setIfPresent(m_temp.playFrom, on);
        break;
    case TransportPanel:
        setIfPresent(m_transport.playFrom, on);
        setIfPresent(m_control.playFrom, on);
        setIfPresent(m_tool.playFrom, on);
        setIfPresent(m_temp.playFrom, on);
        break;
    case ToolBar:
        setIfPresent(m_tool.playFrom, on);
        setIfPresent(m_control.playFrom, on);
        if (transport)
            setIfPresent(m_transport.playFrom, on);
        setIfPresent(m_temp.playFrom, on);
        break;
    case PlaybackView:
        setIfPresent(m_temp.playFrom, on);
        setIfPresent(m_control.playFrom, on);
        if (transport)
            setIfPresent(m_transport.playFrom, on);
        setIfPresent(m_tool.playFrom, on);
        break;
    default:
        break;
    }
}

void TransportCommands::hitPlay(Sender sender)
{
    // With no score nothing can start, so the control panel's button is put back to off and no
    // session begins.
    if (!m_host.hasMainScore()) {
        turnOff(m_control.play);
        return;
    }
    m_host.hideEditMenu();
    copyPlayButtons(sender.tag, sender.on);
    m_playingScore = true;
    turnOff(m_control.pause);
    turnOff(m_tool.pause);
    // The message goes out just when the click turned the button on, while the call below is made
    // for both states.
    if (sender.on)
        m_host.sendImmediateMessage("play");
    // The score's play toggles: it stops a running performance, else starts one.
    m_host.playAllVoicesFrom(playStart(m_playFromField));
}

void TransportCommands::hitPlayFrom(Sender sender)
{
    if (!m_host.hasMainScore()) {
        turnOff(m_control.playFrom);
        return;
    }
    copyPlayFromButtons(sender.tag, sender.on);
    m_playingScore = true;
    turnOff(m_control.pause);
    turnOff(m_tool.pause);
    // A negative cursor measure counts as the first measure.
    const int32_t from = std::max(m_host.cursorMeasure(), 0);
    // The message gives the start in quarter beats, while playAllVoicesFrom takes the measure
    // index itself.
    if (sender.on)
        m_host.sendImmediateMessage(transportPlayFromMessage(m_host.quarterBeatsToMeasure(from)));
    m_host.playAllVoicesFrom(from);
}

void TransportCommands::hitPause()
{
    m_host.bringMainWindowFront();
    // The pause buttons go on just when the player was playing and pausePlayback answers true. In
    // any other case the code below turns them off.
    if (m_host.playerPlaying() && m_host.pausePlayback()) {
        if (transportPanelVisible())
            setIfPresent(m_transport.pause, true);
        setIfPresent(m_temp.pause, true);
        return;
    }
    turnOff(m_control.pause);
    if (transportPanelVisible())
        turnOff(m_transport.pause);
    turnOff(m_temp.pause);
}

void TransportCommands::playScore()
{
    if (!m_host.hasMainScore())
        return;
    // A command has no sender to give the new state, so the buttons are flipped first and the
    // control panel's result then tells whether this is a start.
    togglePlayButtons();
    if (m_control.play.on)
        m_host.sendImmediateMessage("play");
    m_host.playAllVoicesFrom(playStart(m_playFromField));
}

void TransportCommands::recordToDisk()
{
    if (m_host.hasMainScore())
        record(playStart(m_playFromField));
}

void TransportCommands::recordToDiskFromCursor()
{
    if (m_host.hasMainScore())
        record(std::max(m_host.cursorMeasure(), 0));
}

// Each button flips its own state instead of copying one value, so the buttons agree afterwards
// only if they agreed before.
void TransportCommands::togglePlayButtons()
{
    m_playingScore = true;
    setIfPresent(m_tool.play, !m_tool.play.on);
    setIfPresent(m_temp.play, !m_temp.play.on);
    setIfPresent(m_control.play, !m_control.play.on);
}

void TransportCommands::record(int32_t from)
{
    togglePlayButtons();
    // An empty answer from recordPath means there is no target, and no recording is started.
    if (const std::optional<TransportHost::RecordTarget> target = m_host.recordPath())
        m_host.recordAllVoicesFromIntoWithType(from, *target);
}

void TransportCommands::playFrom()
{
    if (!m_host.hasMainScore())
        return;
    m_playingScore = true;
    setIfPresent(m_tool.playFrom, !m_tool.playFrom.on);
    setIfPresent(m_control.playFrom, !m_control.playFrom.on);
    const int32_t from = std::max(m_host.cursorMeasure(), 0);
    // Read after the flip above: on means playback is to start, so the message is sent.
    if (m_control.playFrom.on)
        m_host.sendImmediateMessage(transportPlayFromMessage(m_host.quarterBeatsToMeasure(from)));
    m_host.playAllVoicesFrom(from);
}

void TransportCommands::playSelection()
{
    if (!m_host.hasMainScore())
        return;
    m_playingScore = true;
    setIfPresent(m_tool.play, !m_tool.play.on);
    setIfPresent(m_control.play, !m_control.play.on);
    m_host.playSelectedNotes();
}

void TransportCommands::pausePlayback()
{
    // Acts within a session and asks for the opposite of the player's present state; externalPause
    // does the rest.
    if (m_playingScore)
        externalPause(!m_host.playerPaused());
}

void TransportCommands::externalPause(bool wanted)
{
    // pausePlayback is not told which state is wanted, so it is called just when the player's
    // state differs. Asking for the same state twice changes nothing the second time.
    if (m_host.playerPaused() == wanted)
        return;
    m_host.pausePlayback();
    setIfPresent(m_control.pause, wanted);
    setIfPresent(m_tool.pause, wanted);
    if (m_transportExists)
        setIfPresent(m_transport.pause, wanted);
}

void TransportCommands::shutOff()
{
    m_host.bringMainWindowFront();
    m_playMenuTitle = "Play Score";
    m_host.setPlayMenuTitle(m_playMenuTitle);
    turnOff(m_control.play);
    turnOff(m_control.pause);
    turnOff(m_control.playFrom);
    turnOff(m_tool.play);
    turnOff(m_tool.playFrom);
    turnOff(m_temp.play);
    turnOff(m_temp.playFrom);
    turnOff(m_temp.pause);
    if (transportPanelVisible()) {
        turnOff(m_transport.play);
        turnOff(m_transport.playFrom);
        turnOff(m_transport.pause);
    }
    m_host.sendImmediateMessage("stop");
    m_host.stopPlayingFromVelocityEditor();
    // Copied before the flag is cleared, because showToolView is wanted only if a session was
    // under way. Calling shutOff again still sends "stop" but leaves the view alone.
    const bool played = m_playingScore;
    m_playingScore = false;
    if (played)
        m_host.showToolView();
}

void TransportCommands::changeAudioFileType() { systemLog(" changeAudioFileType removed because it seemed redundant"); }

namespace {

// Modes whose texts may be put on and taken off their pages by playback: the
// text modes keep their texts editable whatever plays.
bool transportTextsFollowPlayback(std::optional<int32_t> mode)
{
    // No mode answers false. Mode 5 passes, while 4, 6, 9 and numbers outside 0 to 20 do not.
    return mode && *mode >= 0 && *mode <= 20 && *mode != 4 && *mode != 6 && *mode != 9;
}

}  // namespace

void TransportCommands::enableTextDuringPlayback()
{
    if (transportTextsFollowPlayback(m_host.playingScoreToolMode()))
        m_host.addTextToView();
}

void TransportCommands::disableTextAfterPlayback()
{
    if (transportTextsFollowPlayback(m_host.playingScoreToolMode()))
        m_host.removeTextFromView();
}

// Touches the play and play-from buttons alone: unlike shutOff, it sends no message and leaves
// m_playingScore and the pause buttons as they are.
void TransportCommands::forcePlayButtonsOff()
{
    if (!m_host.hasMainScore())
        return;
    turnOff(m_control.play);
    turnOff(m_control.playFrom);
    if (transportPanelVisible()) {
        turnOff(m_transport.play);
        turnOff(m_transport.playFrom);
    }
    turnOff(m_temp.play);
    turnOff(m_temp.playFrom);
    turnOff(m_tool.play);
    turnOff(m_tool.playFrom);
}

// Shows play-from as running without starting anything in the host. Setting m_playingScore lets
// later pause and tempo requests take effect.
void TransportCommands::turnPlayFromOn()
{
    setIfPresent(m_control.playFrom, true);
    setIfPresent(m_tool.playFrom, true);
    if (transportPanelVisible())
        setIfPresent(m_transport.playFrom, true);
    setIfPresent(m_temp.playFrom, true);
    m_playingScore = true;
}

void TransportCommands::showTempo(float tempo)
{
    m_tempoField = tempo;
    // The slider's scale works in whole tempi, so 90.7 stays 90.7 in the field while the slider
    // takes the place of 90.
    m_tempoSlider = tempoSliderFromValue(static_cast<int32_t>(tempo));
}

bool TransportCommands::externalChangeTempoTo(float tempo)
{
    // A remote program may send anything: a tempo that is not a number would
    // reach the conductor's division, and one near 0 would stall it.
    if (!std::isfinite(tempo))
        return false;
    // A finite tempo out of range is moved to the nearest limit and still accepted, so false is
    // answered only for a value that is not finite.
    const float held = std::clamp(tempo, lowestTempo, highestExternalTempo);
    showTempo(held);
    if (m_host.midiProc() == 3)
        m_host.changeScoreTempo(held);
    if (m_playingScore)
        m_host.updateScoreTempo(std::trunc(held));
    if (m_transportExists)
        m_host.passTransportTempo(held);
    return true;
}

// Takes the tempo as given, with no limits applied here, and does not call passTransportTempo,
// since the transport panel is the source.
void TransportCommands::changeTempoFromTransport(float tempo)
{
    showTempo(tempo);
    if (m_playingScore)
        m_host.updateScoreTempo(tempo);
    if (m_host.midiProc() == 3)
        m_host.changeScoreTempo(tempo);
}

// True means the delta was passed on; false tells the caller that the panel was not visible and
// nothing was done.
bool TransportCommands::shouldTransportScroll(float delta)
{
    if (!transportPanelVisible())
        return false;
    m_host.adjustTransportTempo(delta);
    return true;
}

void TransportCommands::tempoJumpUp()
{
    if (!m_transportExists)
        return;
    const auto tempo = static_cast<int32_t>(m_tempoField);
    // Capping before the step keeps the result at 420 or less: 415 is first cut to 410 and then
    // gives 420, while 100.7 is cut to 100 and gives 110.
    m_host.remoteTempoAdjust(static_cast<float>(std::min(tempo, transportTopTempo - transportTempoStep) + transportTempoStep));
}

void TransportCommands::tempoJumpDown()
{
    if (!m_transportExists)
        return;
    const auto tempo = static_cast<int32_t>(m_tempoField);
    const auto lowest = static_cast<int32_t>(lowestTempo);
    // Raising before the step keeps the result from falling below the lowest tempo: one that is 4
    // above it lands exactly on it.
    m_host.remoteTempoAdjust(static_cast<float>(std::max(tempo, lowest + transportTempoStep) - transportTempoStep));
}

void TransportCommands::resetTempo()
{
    if (m_transportExists)
        m_host.remoteCentreTempo();
}

// ---- The control panel's tempo ----

std::vector<TransportCommands::PopupItem> TransportCommands::buildTempoPopup()
{
    std::vector<PopupItem> items;
    // The tag doubles as the index into noteValueFactors, which setNoteType relies on when an item
    // is chosen.
    for (int32_t tag = 0; tag < static_cast<int32_t>(noteValueFactors.size()); ++tag)
        items.push_back({tag, ScoreWindowControls::tempoNoteImage(tag), true});
    // The type and the multiplier are reset together, as a multiplier of 1 makes the shown tempo
    // equal the quarter tempo.
    m_currentNoteType = 3;
    m_tempoMultiplier = 1.0f;
    return items;
}

void TransportCommands::setNoteType(int32_t noteValue)
{
    m_currentNoteType = noteValue;
    // A value outside the table is kept as the type but must not index the table, so the
    // multiplier stays as it was.
    if (noteValue >= 0 && noteValue < static_cast<int32_t>(noteValueFactors.size()))
        m_tempoMultiplier = noteValueFactors[static_cast<std::size_t>(noteValue)];
}

void TransportCommands::miniNoteSelected(int32_t noteValue)
{
    if (noteValue == m_currentNoteType)
        return;
    // The quarter tempo does not change with the note value. It is held here so that the calls
    // below all get the same number.
    const float tempo = m_tempoField;
    setNoteType(noteValue);
    if (m_host.hasMainScore())
        m_host.updateTempoNoteTag(noteValue);
    // Needs the multiplier just set by setNoteType: with a multiplier of 2, a quarter tempo of 120
    // is shown as 60.
    m_variableNoteTempo = tempo / m_tempoMultiplier;
    if (m_host.midiProc() == 3)
        m_host.changeScoreTempo(tempo);
    if (m_transportExists)
        m_host.passTransportTempo(tempo);
    if (m_host.hasMainScore())
        m_host.passScoreTempo(tempo);
}

// Updates the display state alone and calls nothing in the host, so a tempo reported by the score
// is not sent back to it. The note type is set first because the division uses its multiplier.
void TransportCommands::updateTempoFromScore(int32_t noteValue, float tempo)
{
    if (noteValue != m_currentNoteType)
        setNoteType(noteValue);
    showTempo(tempo);
    m_variableNoteTempo = tempo / m_tempoMultiplier;
}

void TransportCommands::setDocTempoFromSlider(int32_t position)
{
    const auto tempo = static_cast<float>(ScoreWindowControls::tempoFromSlider(position));
    m_tempoField = tempo;
    // Stored directly instead of through showTempo, which would work the position out again from
    // the tempo; the slider stays where it was put.
    m_tempoSlider = position;
    takeDocTempo(tempo);
}

void TransportCommands::setDocTempoFromField(float tempo)
{
    // The field is typed into: a tempo that is no number, or one that would
    // stall the conductor, is not taken.
    if (!std::isfinite(tempo))
        return;
    const float held = std::clamp(tempo, lowestTempo, highestExternalTempo);
    showTempo(held);
    takeDocTempo(held);
}

// Shared end of the slider and field paths. The tempo must already be shown and, if typed, within
// limits, as neither is done here.
void TransportCommands::takeDocTempo(float tempo)
{
    if (m_host.midiProc() == 3)
        m_host.changeScoreTempo(tempo);
    if (m_transportExists)
        m_host.passTransportTempo(tempo);
    if (m_host.hasMainScore())
        m_host.passScoreTempo(tempo);
    m_variableNoteTempo = tempo / m_tempoMultiplier;
    m_host.bringMainWindowFront();
}

void TransportCommands::changeTempoTo(float tempo)
{
    // Ignored outside a session, as the note value below is read from the playing score.
    if (!m_playingScore)
        return;
    updateTempoFromScore(m_host.playingScoreTempoNote(), tempo);
    m_host.updateScoreTempo(tempo);
    if (m_transportExists)
        m_host.passTransportTempo(tempo);
}

// Shows the tempo and tells the transport panel, but does not pass it to the score.
void TransportCommands::updateTempo(float tempo)
{
    showTempo(tempo);
    m_variableNoteTempo = tempo / m_tempoMultiplier;
    if (m_transportExists)
        m_host.passTransportTempo(tempo);
}

}  // namespace tessarel
