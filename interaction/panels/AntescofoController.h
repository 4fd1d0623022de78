#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/TimerService.h"

namespace tessarel {

class AntescofoPlayerHost;

// The follower player panel without the toolkit: eight toggle buttons in two
// sets (follow, follow from here, play, play from here) that send the outside
// score follower its transport messages on channel 1, the path of the
// follower score file, and the address the messages go to. The second set
// first writes the follower score to the path and tells the follower to
// reload it, then gives it a second before the transport message.
class AntescofoController {
public:
    // The button in force (whichPlaying): 0 for none.
    enum Button : int32_t {
        NoButton = 0,
        Follow1 = 1,
        Follow2 = 2,
        FollowFrom1 = 3,
        FollowFrom2 = 4,
        Play1 = 5,
        Play2 = 6,
        PlayFrom1 = 7,
        PlayFrom2 = 8,
    };
    static constexpr double reloadWait = 1.0;
    static constexpr const char* autosaveName = "AntescofoPlayerPanel";

    AntescofoController(AntescofoPlayerHost& host, TimerService& timers);
    ~AntescofoController();
    AntescofoController(const AntescofoController&) = delete;
    AntescofoController& operator=(const AntescofoController&) = delete;

    int32_t whichPlaying() const { return m_whichPlaying; }
    // The toggle state of a button (1-8).
    bool isOn(int32_t button) const;
    // Called when a button's state changes from here (the view follows).
    void setButtonHandler(std::function<void(int32_t button, bool on)> handler) { m_buttonHandler = std::move(handler); }

    // A click: the button's own toggle flips, then its action runs.
    void click(int32_t button);
    void antescofoFollow1() { buttonAction(Follow1); }
    void antescofoFollow2() { buttonAction(Follow2); }
    void antescofoFollowFrom1() { buttonAction(FollowFrom1); }
    void antescofoFollowFrom2() { buttonAction(FollowFrom2); }
    void antescofoPlay1() { buttonAction(Play1); }
    void antescofoPlay2() { buttonAction(Play2); }
    void antescofoPlayFrom1() { buttonAction(PlayFrom1); }
    void antescofoPlayFrom2() { buttonAction(PlayFrom2); }
    // The button in force goes off and the follower is told to stop.
    void turnAllButtonsOff();
    void checkButtons() { turnAllButtonsOff(); }
    // A transport message waits for the follower to reload its score.
    bool isWaiting() const { return m_waiting.has_value(); }

    // The path field (empty: no file).
    const std::string& antescofoPathOutlet() const { return m_path; }
    void setAntescofoPathOutlet(std::string path) { m_path = std::move(path); }
    // The address field: "address port" of channel 1.
    const std::string& networkOutlet() const { return m_network; }
    void updateNetwork();
    // The file buttons: choose a path and write to it, or only choose it.
    void saveAntescofoFile();
    void linkAntescofoFile();

    // Shown or hidden by the menu command; showing refreshes the address.
    bool isVisible() const { return m_visible; }
    void openAntescofoPanel();
    void setVisibilityHandler(std::function<void(bool visible)> handler) { m_visibilityHandler = std::move(handler); }
    void setVisible(bool visible) { m_visible = visible; }

    // The message a button sends; the beat is where the current measure starts.
    static std::string messageFor(int32_t button, float beat);

private:
    void buttonAction(int32_t button);
    void setOn(int32_t button, bool on);
    // A message still waiting goes now, so that messages leave in the order
    // of the clicks.
    void sendWaiting();
    void waitABit(std::string message);

    AntescofoPlayerHost& m_host;
    TimerService& m_timers;
    std::array<bool, 9> m_on {};
    int32_t m_whichPlaying = NoButton;
    std::string m_path;
    std::string m_network;
    bool m_visible = false;
    std::optional<std::string> m_waiting;
    TimerService::TimerId m_timer = TimerService::noTimer;
    std::function<void(int32_t, bool)> m_buttonHandler;
    std::function<void(bool)> m_visibilityHandler;
};

}  // namespace tessarel
