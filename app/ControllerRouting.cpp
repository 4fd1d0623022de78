// The controller's command routing: the menu tags' commands, menu
// validation, the hot buttons and the thin forwarders to the main score.
#include "app/Controller.h"

#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/menus/SelectionNeeds.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// The controller as the hot buttons see it: the main score, its toolbar and
// window, and the router that runs a code's command.
class ControllerHotButtonHost : public HotButtons::Host {
public:
    ControllerHotButtonHost(Controller& controller, const std::function<void(int32_t)>& light)
        : m_controller(controller), m_light(light)
    {
    }
    bool hasMainScore() const override { return m_controller.scoreView() != nullptr; }
    void setToolbarHotButton(int32_t code) override
    {
        if (m_light)
            m_light(code);
    }
    void activateMainWindow() override { m_controller.activateMainWindow(); }
    bool runHotCommand(const HotButtons::Command& command) override
    {
        CommandRouter::Call call;
        call.value = command.argument == HotButtons::Argument::value ? command.value : 0;
        call.itemTag = command.code;
        call.fromApplication = command.argument == HotButtons::Argument::application;
        return m_controller.commandRouter().run(command.command, call) == CommandRouter::Outcome::ran;
    }

private:
    Controller& m_controller;
    const std::function<void(int32_t)>& m_light;
};

}  // namespace

CommandRouter::Outcome Controller::doMenuWith(int32_t tag)
{
    const std::optional<MenuCommandTable::Row> row = MenuCommandTable::commandFor(tag);
    if (!row)
        return CommandRouter::Outcome::unknown;
    CommandRouter::Call call;
    call.value = row->argument == MenuCommandTable::Argument::value ? row->value : 0;
    call.itemTag = tag;
    return m_commandRouter.run(row->command, call);
}

bool Controller::validateMenuItem(int32_t tag, MenuCommandTable::Titles* titles) const
{
    if (!MenuCommandTable::validate(tag, menuState(), titles))
        return false;
    const ScoreView* main = scoreView();
    return main == nullptr || selectionMeets(selectionNeedOf(tag), *main);
}

MenuCommandTable::State Controller::menuState() const
{
    MenuCommandTable::State state;
    const ScoreView* main = scoreView();
    if (main == nullptr)
        return state;
    state.scoreOpen = true;
    state.canUndo = main->undoer().canUndo();
    state.canRedo = main->undoer().canRedo();
    state.buttonsDrawn = main->shouldDrawButtons();
    if (m_displayStates) {
        const DisplayStates display = m_displayStates(*main);
        state.verticalRuler = display.verticalRuler;
        state.multiPage = display.multiPage;
    }
    return state;
}

void Controller::doHotButton(const HotButtonClick& click)
{
    ControllerHotButtonHost host(*this, m_lightToolbarHotButton);
    m_hotButtons.doHotButton(click, host);
}

std::optional<HotButtons::Command> Controller::hotAction()
{
    ControllerHotButtonHost host(*this, m_lightToolbarHotButton);
    return m_hotButtons.hotAction(host);
}

std::optional<std::string> Controller::sendSelectedNotes() const
{
    const ScoreView* main = scoreView();
    if (main == nullptr)
        return std::nullopt;
    std::string message = "/noteData ";
    for (const auto& image : main->editList()) {
        if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
            message += std::to_string(note->keyNote());
            message += ' ';
        }
    }
    return message;
}

bool Controller::passToCypherView(int32_t measure, float beat) const
{
    if (!m_cypherView)
        return false;
    m_cypherView(measure + 1, beat + 1.0f);
    return true;
}

bool Controller::passToAncientView(int32_t measure, float beat) const
{
    if (!m_ancientView)
        return false;
    m_ancientView(measure + 1, beat + 1.0f);
    return true;
}

}  // namespace tessarel
