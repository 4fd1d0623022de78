#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tessarel {

// The commands the menu tags and hot-button codes name, by selector: the
// command of a name runs once on the main score with the call's argument.
// Most are built in: the application runs them through its actions (BuiltIns);
// those that read a window's inputs (a pane's fields, the range tool's marks,
// the window's entry) run through a handler the window side registers; those
// of subsystems this program does not have yet are swallowed.
class CommandRouter {
public:
    // What the command receives besides the main score: the number a row
    // gives, the tag of the item chosen (a menu item tells left from right by
    // it), and whether the hot key's own sender (the application object)
    // stands for the sender.
    struct Call {
        int32_t value = 0;
        int32_t itemTag = 0;
        bool fromApplication = false;
    };
    enum class Outcome {
        ran,
        // The command exists but needs a window input nobody registered:
        // nothing happened.
        swallowed,
        // No main score: nothing happened.
        noScore,
        // Not a command of the tables: nothing happened.
        unknown,
    };
    // Where a name's command comes from.
    enum class Kind { builtIn, window, unknown };

    // The application's table of built-in commands: they need its actions,
    // which live above this floor.
    class BuiltIns {
    public:
        virtual ~BuiltIns() = default;
        virtual bool contains(std::string_view command) const = 0;
        // Whether a main score is open for the commands to act on.
        virtual bool hasMainScore() const = 0;
        // Runs a command it contains on the main score; only called while
        // there is one.
        virtual void run(std::string_view command, const Call& call) = 0;
    };

    explicit CommandRouter(BuiltIns& builtIns) : m_builtIns(builtIns) { }

    Outcome run(std::string_view command, const Call& call);
    Kind kindOf(std::string_view command) const;

    // The window side's handler of a command that reads a window's inputs;
    // an empty handler removes it.
    using Handler = std::function<void(const Call&)>;
    void setWindowCommand(std::string_view command, Handler handler);
    bool hasWindowCommand(std::string_view command) const;
    // Asked to make the windows whose inputs a window command reads when the
    // command is run before any handler of it is registered (the window side
    // makes some after its first window has painted); the command then runs
    // if one was registered.
    void setWindowInputsMaker(std::function<void()> make) { m_makeWindowInputs = std::move(make); }

    // The type last chosen in each panel whose buttons add a type at once:
    // what the hot key adds for the panel's own add command, which has no
    // clicked button to read the type from. The first type until one is chosen.
    struct PanelChoices {
        int32_t barline = 0;
        int32_t brace = 0;
        int32_t fermata = 0;
        int32_t symbol = 0;
    };
    PanelChoices& panelChoices() { return m_panelChoices; }

    // Observes every command run (tests, the command list): the name and call.
    void setObserver(std::function<void(std::string_view, const Call&)> observer) { m_observer = std::move(observer); }

private:
    BuiltIns& m_builtIns;
    std::map<std::string, Handler, std::less<>> m_windowCommands;
    std::function<void(std::string_view, const Call&)> m_observer;
    std::function<void()> m_makeWindowInputs;
    PanelChoices m_panelChoices;
};

}  // namespace tessarel
