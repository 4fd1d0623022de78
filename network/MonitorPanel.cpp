#include "network/MonitorPanel.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "drawing/Drawer.h"
#include "model/core/Utilities.h"
#include "model/staves/LMStaff.h"
#include "network/MonitorRecording.h"
#include "platform/graphics/Canvas.h"
#include "playback/NetCommandExecutor.h"

namespace tessarel {

namespace {

// An argument as text: texts as they came, numbers as they would be typed.
std::string monitorArgumentText(const NetArgument& argument)
{
    if (const auto* text = std::get_if<std::string>(&argument))
        return *text;
    return NetCommandExecutor::joinedText(NetArguments {argument}, 0);
}

}  // namespace

MonitorPanel::MonitorPanel(MonitorRecording& musicView, TimerService& timers)
    : m_musicView(musicView)
    , m_timers(timers)
{
    m_musicView.setAsView(this);
}

MonitorPanel::~MonitorPanel()
{
    if (m_musicView.asView() == this)
        m_musicView.setAsView(nullptr);
    m_timers.cancel(m_scroller);
    m_timers.cancel(m_stopTimer);
}

void MonitorPanel::redraw() const
{
    if (display)
        display();
}

void MonitorPanel::send(const std::string& text) const
{
    if (sendImmediateMessage)
        sendImmediateMessage(text);
}

// ---- Run state ----------------------------------------------------------------------------

void MonitorPanel::starts()
{
    if (!m_isRunning)
        startAnimation();
    // The follower reports again: an earlier "endBang" no longer ends this run.
    m_timers.cancel(m_stopTimer);
    m_stopTimer = TimerService::noTimer;
}

void MonitorPanel::startAnimation()
{
    m_timers.cancel(m_stopTimer);
    m_stopTimer = TimerService::noTimer;
    if (m_isRunning)
        return;
    m_isRunning = true;
    if (m_scroller != TimerService::noTimer)
        return;
    scheduleScroll();
    if (setAnimationButton)
        setAnimationButton(true);
    m_musicView.setStartFrame();
    m_musicView.clearNotes();
    m_musicView.setIsRunning(true);
}

void MonitorPanel::scheduleScroll()
{
    m_scroller = m_timers.scheduleOnce(scrollInterval, [this] {
        m_scroller = TimerService::noTimer;
        update();
        if (m_isRunning)
            scheduleScroll();
    });
}

void MonitorPanel::stopAnimation()
{
    m_isRunning = false;
    m_timers.cancel(m_scroller);
    m_scroller = TimerService::noTimer;
    m_timers.cancel(m_stopTimer);
    m_stopTimer = TimerService::noTimer;
    m_musicView.setIsRunning(false);
    if (setAnimationButton)
        setAnimationButton(false);
    m_startingTime = noStartingTime;
}

void MonitorPanel::update()
{
    m_musicView.doScroll();
}

// ---- Reports ------------------------------------------------------------------------------

void MonitorPanel::startMonitor()
{
    // A new performance while the last one's stop is pending begins afresh.
    if (stopPending())
        stopAnimation();
    startAnimation();
}

void MonitorPanel::endBang()
{
    if (!m_isRunning)
        return;
    m_timers.cancel(m_stopTimer);
    m_stopTimer = m_timers.scheduleOnce(endBangDelay, [this] {
        m_stopTimer = TimerService::noTimer;
        stopAnimation();
    });
    m_musicView.closeNoteOffs();
}

void MonitorPanel::addNoteToList(int32_t pitch, int32_t velocity)
{
    starts();
    m_musicView.addNoteToList(midiKey(pitch), velocity, m_asKey);
}

void MonitorPanel::addNoteOff(int32_t pitch, int32_t)
{
    m_musicView.addNoteOff(midiKey(pitch));
}

void MonitorPanel::addNoteToListWithTime(int32_t pitch, int32_t velocity, float time)
{
    starts();
    m_musicView.addNoteToListWithTime(midiKey(pitch), velocity, m_asKey, time);
}

void MonitorPanel::addNoteOffWithTime(int32_t pitch, int32_t, float time)
{
    m_musicView.addNoteOffWithTime(midiKey(pitch), time);
}

void MonitorPanel::missedReport(const NetArguments& arguments, std::size_t first, std::optional<float> time)
{
    const auto event = NetCommandExecutor::intValue(arguments[first]);
    if (!event)
        return;
    for (std::size_t index = first + 1; index < arguments.size(); ++index) {
        const auto pitch = NetCommandExecutor::intValue(arguments[index]);
        if (!pitch)
            continue;
        const int32_t number = index == first + 1 ? *event : -1;
        if (time)
            m_musicView.addMissedNoteToListWithTime(number, midiKey(*pitch), m_asKey, *time);
        else
            m_musicView.addMissedNoteToList(number, midiKey(*pitch), m_asKey);
    }
}

void MonitorPanel::addMissedNoteToList(const NetArguments& arguments)
{
    starts();
    if (arguments.size() >= 2)
        missedReport(arguments, 0, std::nullopt);
}

void MonitorPanel::addMissedNoteToListWithTime(const NetArguments& arguments)
{
    starts();
    if (arguments.size() < 3)
        return;
    if (const auto time = NetCommandExecutor::floatValue(arguments[0]))
        missedReport(arguments, 1, time);
}

void MonitorPanel::actionReport(const NetArguments& arguments, std::size_t nameIndex)
{
    const auto time = NetCommandExecutor::floatValue(arguments[2]);
    if (!time)
        return;
    if (m_startingTime == noStartingTime)
        m_startingTime = *time;
    const std::string name = monitorArgumentText(arguments[nameIndex]);
    if (name.size() < 2)
        return;
    m_musicView.addGroupToListWithTime(monitorArgumentText(arguments[0]), monitorArgumentText(arguments[1]), name,
        static_cast<float>(*time - m_startingTime));
}

void MonitorPanel::addActionToList(const NetArguments& arguments)
{
    starts();
    if (arguments.size() == 5)
        actionReport(arguments, 4);
}

void MonitorPanel::addActionDirectToList(const NetArguments& arguments)
{
    starts();
    if (arguments.size() == 4)
        actionReport(arguments, 3);
}

void MonitorPanel::addLabelToList(const std::string& label)
{
    starts();
    m_musicView.addLabelToList(label);
}

void MonitorPanel::addLabelToListWithTime(const std::string& label, float time)
{
    m_musicView.addLabelToListWithTime(label, time);
}

void MonitorPanel::addGFWDToListWithTime(const std::string& text, float time)
{
    m_musicView.addGFWDToListWithTime(text, time);
}

void MonitorPanel::setKeyTo(int32_t key)
{
    if (key < MonitorRecording::lowestKey || key > MonitorRecording::highestKey)
        return;
    m_asKey = key;
    if (setKeySlider)
        setKeySlider(key);
    redraw();
}

// ---- Controls -----------------------------------------------------------------------------

void MonitorPanel::setKeySig(int32_t value)
{
    // The slider's range is the key tables' range; a value beyond it would draw
    // notes the tables do not cover.
    if (value >= MonitorRecording::lowestKey && value <= MonitorRecording::highestKey)
        m_asKey = value;
    redraw();
}

void MonitorPanel::changeLayout(int32_t tag)
{
    if (tag != m_layout) {
        m_layout = tag;
        m_musicView.setLayout(tag);
    }
    redraw();
}

void MonitorPanel::changeScale(int32_t tag)
{
    const float old = m_scale;
    if (tag == -1 && m_scale > 4.0f)
        m_scale = static_cast<float>(iRound(m_scale / 1.5f));
    else if (tag == 1 && m_scale < 2000.0f)
        m_scale = static_cast<float>(iRound(m_scale * 1.5f));
    if (m_scale != old)
        m_musicView.setScale(m_scale);
    redraw();
    if (m_musicView.display)
        m_musicView.display();
}

void MonitorPanel::increaseStaves()
{
    m_musicView.increaseGFWDStaves(4);
}

void MonitorPanel::stopScroll()
{
    if (m_isRunning)
        stopAnimation();
    else if (setAnimationButton)
        setAnimationButton(false);
}

void MonitorPanel::nextLabel()
{
    send("as nextlabel");
}

void MonitorPanel::prevLabel()
{
    send("as previouslabel");
}

void MonitorPanel::nextEvent()
{
    send("as nextevent");
}

void MonitorPanel::prevEvent()
{
    send("as previousevent");
}

void MonitorPanel::suiviOnOff(bool on)
{
    send(on ? "as suivi 1" : "as suivi 0");
}

void MonitorPanel::qvProLink(bool on)
{
    send(on ? "qvProLink 1" : "qvProLink 0");
}

void MonitorPanel::restoreTempo()
{
    if (restoreTempoHook)
        restoreTempoHook();
}

// ---- The strip ----------------------------------------------------------------------------

float MonitorPanel::stripStart() const
{
    const float k = std::fabs(static_cast<float>(m_asKey) * musicSize * 0.3f);
    return 62.0f - k;
}

void MonitorPanel::drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    const float x0 = stripStart();
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    drawer.setMusicFont(musicSize);
    const LMStaff* first = m_musicView.staff1();
    if (first == nullptr)
        return;
    const float ya = first->y1() + 11.0f;
    drawer.PSStaff(canvas, x0, ya, 100.0f, musicSize);
    drawer.placeMusicCharCodeAt(canvas, 0, 1, x0 + 4.0f, ya, musicSize);
    const LMStaff* second = m_layout != 0 ? m_musicView.staff2() : nullptr;
    float yb = 0.0f;
    if (second != nullptr) {
        yb = second->y1() + 11.0f;
        drawer.PSStaff(canvas, x0, yb, 100.0f, musicSize);
        drawer.placeMusicCharCodeAt(canvas, 2, 1, x0 + 4.0f, yb, musicSize);
        drawer.drawLineWithWidth(canvas, x0, ya + 24.0f, x0, yb, 0.5f);
        drawer.PSPianoBrace(canvas, x0, ya + 24.0f, x0, yb, musicSize);
    }
    drawer.PSDrawKeySig(canvas, m_asKey, x0 + 24.0f, ya + 12.0f, 10, musicSize);
    if (second != nullptr)
        drawer.PSDrawKeySig(canvas, m_asKey, x0 + 24.0f, yb + 12.0f, 11, musicSize);
    const Rect knob = dividerKnob(static_cast<float>(bounds.y + bounds.height));
    drawer.PSFillOval(canvas, static_cast<float>(knob.x), static_cast<float>(knob.y), 8.0f, 8.0f);
}

Rect MonitorPanel::dividerKnob(float top) const
{
    return {85.0, top - m_musicView.divider() - 4.0, 8.0, 8.0};
}

bool MonitorPanel::dragDividerTo(float y, float top)
{
    const float d = top - y;
    if (!(d > 80.0f && d < top - 40.0f))
        return false;
    m_musicView.setDivider(d);
    redraw();
    if (m_musicView.display)
        m_musicView.display();
    return true;
}

}  // namespace tessarel
