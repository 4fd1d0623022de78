#include "devices/AUEditController.h"

namespace tessarel {

namespace {

const std::vector<Lv2ControlPort> editorNoControls;

}  // namespace

std::unique_ptr<AUEditController> AUEditController::editorForAudioUnit(Lv2Instance* unit, AUEditorWindows* windows)
{
    auto editor = std::make_unique<AUEditController>(windows);
    editor->setAudioUnit(unit);
    return editor;
}

AUEditController::AUEditController(AUEditorWindows* windows) : m_windows(windows) {}

AUEditController::~AUEditController()
{
    if (AUEditorWindow* window = m_window) {
        m_window = nullptr;
        window->closeWindow();
    }
}

void AUEditController::setAudioUnit(Lv2Instance* unit)
{
    m_unit = unit;
    if (m_window == nullptr && m_windows != nullptr && m_unit != nullptr) {
        m_window = m_windows->createWindow(*this);
        if (m_window != nullptr && !m_title.empty())
            m_window->setTitle(m_title);
    }
    if (m_window != nullptr)
        m_window->rebuildView();
}

void AUEditController::reloadEditorView()
{
    if (m_unit != nullptr)
        setAudioUnit(m_unit);
}

void AUEditController::setTitle(const std::string& title)
{
    m_title = title;
    if (m_window != nullptr)
        m_window->setTitle(title);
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
    if (m_unit != nullptr)
        m_unit->setControl(port, value);
}

}  // namespace tessarel
