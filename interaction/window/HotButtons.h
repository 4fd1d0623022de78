#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "interaction/window/HotButtonOutlets.h"

namespace tessarel {

// One lit button that arming a hot button turns on and the next arming turns
// off: a plain button, or a cell of a button matrix.
class HotButtonLight {
public:
    virtual ~HotButtonLight() = default;
    virtual bool isOn() const = 0;
    virtual void setOn(bool on) = 0;
};

// A click that arms a hot button. A plain button is both the clicked and the
// remembered light; a matrix lights its selected cell and is remembered by
// its first cell (row 0, column 0), so the next arming turns that one off.
struct HotButtonClick {
    int32_t code = -1;
    std::shared_ptr<HotButtonLight> clicked;
    std::shared_ptr<HotButtonLight> remembered;
};

// The hot buttons: the program-wide vocabulary of 406 armable command codes,
// the one code armed for every score, and what the hot key fires. Toolkit-free:
// the window side turns button clicks into HotButtonClick and the hot key into
// `hotAction`, and the application runs the named commands as HotButtonHost.
class HotButtons {
public:
    static constexpr int32_t codeCount = 406;
    // Codes up to this one are the score toolbar's own buttons.
    static constexpr int32_t toolbarCodeLast = 3;

    // Who runs a code's command: the application controller unless the code
    // names the editor, the preferences, the set-up dialog or the beam panel.
    enum class Receiver { controller, editor, preferences, setup, beamPanel };
    // What it receives: the controller as sender, the row's number, or the
    // hot key's own sender (the application object).
    enum class Argument { sender, value, application };
    struct Command {
        int32_t code = 0;
        std::string_view command;
        Receiver receiver = Receiver::controller;
        Argument argument = Argument::sender;
        int32_t value = 0;
    };
    // The command of a code; none for an unused code or one outside 0-405.
    static std::optional<Command> commandFor(int32_t code);
    // How many of the codes name a command.
    static int32_t usedCodeCount();

    // What arming and firing need of the application.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool hasMainScore() const = 0;
        // The main score's toolbar lights button `code` alone (codes 0-3),
        // or none for any other value.
        virtual void setToolbarHotButton(int32_t code) = 0;
        virtual void activateMainWindow() = 0;
        // Runs one command on the main score; answers whether it ran (a
        // command not in this program yet is swallowed).
        virtual bool runHotCommand(const Command& command) = 0;
    };

    // The armed code: 0 (the slur) from the start, -1 for none.
    int32_t hotButton() const { return m_hotButton; }
    void setHotButton(int32_t code) { m_hotButton = code; }
    const std::shared_ptr<HotButtonLight>& lastHotButton() const { return m_lastHotButton; }

    // Arms the click's code: the previous light goes off (the toolbar's
    // through the main score), the clicked one on, and unless the code lies
    // in 12-37 (the panels' own commands) the main window comes forward.
    void doHotButton(const HotButtonClick& click, Host& host);
    // The hot key: the armed code's command once on the main score. Nothing
    // with nothing armed, no main score or a code without a command. Answers
    // the command fired (also when the host swallowed it).
    std::optional<Command> hotAction(Host& host) const;

    // The controller's panels' hot buttons, held by outlet name.
    HotButtonOutlets& outlets() { return m_outlets; }
    const HotButtonOutlets& outlets() const { return m_outlets; }

    // Buttons whose action only lights them.
    static void turnOnButton() { }
    static void turnOffButton() { }

private:
    int32_t m_hotButton = 0;
    std::shared_ptr<HotButtonLight> m_lastHotButton;
    HotButtonOutlets m_outlets;
};

}  // namespace tessarel
