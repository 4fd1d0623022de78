/*
 * Turns button clicks into text messages for an outside score follower, with at most one button in
 * force at a time. click flips the toggle and runs buttonAction, which first turns off the button
 * in force and then sends the new message at once or after a timer. m_waiting and m_timer hold a
 * delayed message, and sendWaiting empties both, so a later click sends it before its own.
 */
#include "interaction/panels/AntescofoController.h"

#include <cstdio>

#include "interaction/panels/AntescofoPlayerHost.h"

namespace tessarel {

namespace {

bool antescofoIsButton(int32_t button)
{
    return button >= AntescofoController::Follow1 && button <= AntescofoController::PlayFrom2;
}

}  // namespace

AntescofoController::AntescofoController(AntescofoPlayerHost& host, TimerService& timers)
    : m_host(host)
    , m_timers(timers)
{
}

// The timer's callback captures this, so it must not outlive the controller. A message still
// waiting is dropped, not sent.
AntescofoController::~AntescofoController()
{
    if (m_timer != TimerService::noTimer)
        m_timers.cancel(m_timer);
}

bool AntescofoController::isOn(int32_t button) const
{
    return antescofoIsButton(button) && m_on[static_cast<std::size_t>(button)];
}

void AntescofoController::setOn(int32_t button, bool on)
{
    if (!antescofoIsButton(button) || m_on[static_cast<std::size_t>(button)] == on)
        return;
    m_on[static_cast<std::size_t>(button)] = on;
    if (m_buttonHandler)
        m_buttonHandler(button, on);
}

void AntescofoController::click(int32_t button)
{
    if (!antescofoIsButton(button))
        return;
    // Clicking the button in force switches its toggle off here, so setOn in turnAllButtonsOff
    // then finds nothing to change and the handler is called once.
    setOn(button, !isOn(button));
    buttonAction(button);
}

std::string AntescofoController::messageFor(int32_t button, float beat)
{
    char text[96];
    switch (button) {
    case Follow1:
    case Follow2: return "antescofo-mess start";
    case FollowFrom1:
    case FollowFrom2:
        std::snprintf(text, sizeof text, "antescofo-mess gotobeat %.2f", static_cast<double>(beat));
        return text;
    case Play1:
    case Play2: return "antescofo-mess play";
    case PlayFrom1:
    case PlayFrom2:
        std::snprintf(text, sizeof text, "antescofo-mess playfrombeat %.2f", static_cast<double>(beat));
        return text;
    default: return {};
    }
}

void AntescofoController::sendWaiting()
{
    if (!m_waiting)
        return;
    if (m_timer != TimerService::noTimer)
        m_timers.cancel(m_timer);
    m_timer = TimerService::noTimer;
    // Message and timer are cleared before the host is called, so a call back into this object
    // finds nothing left to send twice.
    const std::string message = std::move(*m_waiting);
    m_waiting.reset();
    m_host.sendImmediateMessage(message);
}

void AntescofoController::waitABit(std::string message)
{
    // The follower is given its second to reload on a timer, so that the
    // program keeps answering meanwhile.
    m_waiting = std::move(message);
    m_timer = m_timers.scheduleOnce(reloadWait, [this] {
        // The timer has fired, so its id is cleared first; otherwise sendWaiting would cancel a
        // timer that is already done.
        m_timer = TimerService::noTimer;
        sendWaiting();
    });
}

void AntescofoController::turnAllButtonsOff()
{
    sendWaiting();
    // With no button in force the follower has nothing to stop.
    if (!antescofoIsButton(m_whichPlaying))
        return;
    setOn(m_whichPlaying, false);
    if (m_host.hasMainScore())
        m_host.sendImmediateMessage("antescofo-mess stop");
    m_whichPlaying = NoButton;
}

void AntescofoController::buttonAction(int32_t button)
{
    if (!antescofoIsButton(button))
        return;
    if (m_whichPlaying == button) {
        turnAllButtonsOff();
        return;
    }
    turnAllButtonsOff();
    m_whichPlaying = button;
    if (!m_host.hasMainScore())
        return;
    const bool from = button == FollowFrom1 || button == FollowFrom2 || button == PlayFrom1 || button == PlayFrom2;
    const float beat = from ? m_host.beatsToCurrentMeasure() : 0.0f;
    const std::string message = messageFor(button, beat);
    // Even numbers are the second set. PlayFrom2 with the measure starting at beat 16 saves the
    // score if a path is set, sends reloadscore, and after the wait sends playfrombeat 16.00. The
    // beat is the one at the click, not at the end of the wait.
    if (button % 2 == 0) {
        if (!m_path.empty())
            m_host.remoteAntescofoSave(m_path);
        m_host.sendImmediateMessage("antescofo-mess reloadscore");
        waitABit(message);
        return;
    }
    m_host.sendImmediateMessage(message);
}

void AntescofoController::updateNetwork()
{
    if (!m_host.hasMainScore())
        return;
    m_network = m_host.firstNetworkAddress() + " " + std::to_string(m_host.firstNetworkPort());
}

void AntescofoController::saveAntescofoFile()
{
    if (!m_host.hasMainScore())
        return;
    m_host.saveAntescofoFirst();
    m_path = m_host.getScoreFilePath();
    updateNetwork();
}

void AntescofoController::linkAntescofoFile()
{
    if (!m_host.hasMainScore())
        return;
    m_host.linkAntescofo();
    m_path = m_host.getScoreFilePath();
    updateNetwork();
}

void AntescofoController::openAntescofoPanel()
{
    m_visible = !m_visible;
    if (m_visible)
        updateNetwork();
    if (m_visibilityHandler)
        m_visibilityHandler(m_visible);
}

}  // namespace tessarel
