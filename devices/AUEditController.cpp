/*
 * Pairs one plugin unit with one window and decides which view fills it. Choosing a unit looks up
 * the plugin's own editor in m_ui, makes a window if none is held, then asks that window to
 * rebuild itself. The window layer reads m_ui to pick the view and calls back with a parent window
 * id to get the plugin's editor embedded. m_ui holds the choice and m_pluginUi the running editor,
 * so a failed start clears both and the generic controls take over.
 */
#include "devices/AUEditController.h"

#include "platform/SystemLog.h"
#include "platform/lv2/Lv2World.h"

namespace tessarel {

namespace {

// controls() returns a reference, so the answer without a unit must outlive the call.
const std::vector<Lv2ControlPort> editorNoControls;

}  // namespace

std::unique_ptr<AUEditController> AUEditController::editorForAudioUnit(Lv2Instance* unit, AUEditorWindows* windows, Lv2World* world)
{
    return editorForAudioUnitForceGeneric(unit, false, windows, world);
}

std::unique_ptr<AUEditController> AUEditController::editorForAudioUnitForceGeneric(
    Lv2Instance* unit, bool forceGeneric, AUEditorWindows* windows, Lv2World* world)
{
    auto editor = std::make_unique<AUEditController>(windows, world);
    editor->setAudioUnitForceGeneric(unit, forceGeneric);
    return editor;
}

AUEditController::AUEditController(AUEditorWindows* windows, Lv2World* world) : m_windows(windows), m_world(world) {}

AUEditController::~AUEditController()
{
    // The plugin's editor goes before the window it lives in.
    m_pluginUi.reset();
    // m_window is cleared before closeWindow so that nothing called back from the closing window
    // finds it here again.
    if (AUEditorWindow* window = m_window) {
        m_window = nullptr;
        window->closeWindow();
    }
}

void AUEditController::setAudioUnitForceGeneric(Lv2Instance* unit, bool forceGeneric)
{
    m_unit = unit;
    m_forceGeneric = forceGeneric;
    m_pluginUi.reset();
    m_ui.reset();
    // m_ui must be settled before rebuildView below, because the window reads it to choose between
    // the two views.
    if (m_unit != nullptr && m_world != nullptr && !forceGeneric)
        m_ui = m_world->x11Ui(m_unit->uri());
    if (m_window == nullptr && m_windows != nullptr && m_unit != nullptr) {
        m_window = m_windows->createWindow(*this);
        if (m_window != nullptr && !m_title.empty())
            m_window->setTitle(m_title);
    }
    if (m_window != nullptr)
        m_window->rebuildView();
}

uintptr_t AUEditController::uiViewForAudioUnitWithSize(uintptr_t parentWindow)
{
    m_pluginUi.reset();
    if (!m_ui || m_unit == nullptr || m_world == nullptr)
        return 0;
    std::string error;
    m_pluginUi = Lv2PluginUi::instantiate(*m_ui, m_unit->uri(), *m_unit, m_world->urids(), parentWindow, &error);
    if (m_pluginUi == nullptr || m_pluginUi->widget() == 0) {
        // An editor that started but has no widget leaves no error text of its own, so one is made
        // here for the log.
        if (m_pluginUi != nullptr)
            error = "the editor " + m_ui->uri + " gave no window";
        m_pluginUi.reset();
        systemLog("The plug-in's own editor cannot be shown (" + error + "); its controls are shown instead.\n");
        m_ui.reset();
        return 0;
    }
    return m_pluginUi->widget();
}

void AUEditController::reloadEditorView()
{
    if (m_unit != nullptr)
        setAudioUnitForceGeneric(m_unit, m_forceGeneric);
}

void AUEditController::setTitle(const std::string& title)
{
    m_title = title;
    if (m_window != nullptr)
        m_window->setTitle(title);
}

// Only the pointer is dropped: the window belongs to the window layer and is not closed here.
// m_unit stays, so the close handler can still be given it.
void AUEditController::dissociateAudioUnit()
{
    m_pluginUi.reset();
    m_window = nullptr;
}

void AUEditController::windowWillClose()
{
    dissociateAudioUnit();
    if (m_closed)
        m_closed(m_unit);
}

const std::vector<Lv2ControlPort>& AUEditController::controls() const
{
    return m_unit != nullptr ? m_unit->controls() : editorNoControls;
}

float AUEditController::value(uint32_t port) const
{
    return m_unit != nullptr ? m_unit->control(port) : 0.0f;
}

void AUEditController::setValue(uint32_t port, float value)
{
    if (m_unit == nullptr)
        return;
    // The unit gets the value first, then the plugin's own editor is told, so that its display
    // follows a change made from outside it.
    m_unit->setControl(port, value);
    if (m_pluginUi != nullptr)
        m_pluginUi->portEvent(port, value);
}

}  // namespace tessarel
