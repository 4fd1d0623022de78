#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2PluginUi.h"

namespace tessarel {

class AUEditController;
class Lv2World;

// An editor window as the window layer makes it: it shows the controller's
// view of the plugin's controls and tells the controller when it closes
// (windowWillClose). The window belongs to the window layer.
class AUEditorWindow {
public:
    virtual ~AUEditorWindow() = default;
    // Builds the view anew for the controller's unit.
    virtual void rebuildView() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void closeWindow() = 0;
};

// Makes editor windows; declared here, made by the window layer.
class AUEditorWindows {
public:
    virtual ~AUEditorWindows() = default;
    // Null when no window can be made.
    virtual AUEditorWindow* createWindow(AUEditController& controller) = 0;
};

// The editor of one slot's plugin, in a window made on the first view build:
// the plugin's own X11 editor embedded in the window when the plugin has one
// and the window layer can embed it, else a generic view of its control
// inputs (a slider or a check box per port, by its range). An own editor that
// cannot be made is logged and the generic view takes its place. Main thread.
class AUEditController {
public:
    // `world` finds the plugins' own editors (null: the generic view only).
    static std::unique_ptr<AUEditController> editorForAudioUnit(
        Lv2Instance* unit, AUEditorWindows* windows, Lv2World* world = nullptr);
    static std::unique_ptr<AUEditController> editorForAudioUnitForceGeneric(
        Lv2Instance* unit, bool forceGeneric, AUEditorWindows* windows, Lv2World* world = nullptr);
    explicit AUEditController(AUEditorWindows* windows, Lv2World* world = nullptr);
    ~AUEditController();
    AUEditController(const AUEditController&) = delete;
    AUEditController& operator=(const AUEditController&) = delete;

    // Builds the view for the unit and makes the window when there is none;
    // `forceGeneric` passes over the plugin's own editor.
    void setAudioUnit(Lv2Instance* unit) { setAudioUnitForceGeneric(unit, false); }
    void setAudioUnitForceGeneric(Lv2Instance* unit, bool forceGeneric);
    bool hasAudioUnit() const { return m_unit != nullptr; }
    Lv2Instance* audioUnit() const { return m_unit; }
    // A fresh view in the existing window (after a preset was loaded).
    void reloadEditorView();
    void setTitle(const std::string& title);
    const std::string& title() const { return m_title; }
    AUEditorWindow* window() const { return m_window; }
    // The window is closing: forget it (the next edit click opens a new one).
    void windowWillClose();
    // Forgets the window and ends the plugin's own editor made in it.
    void dissociateAudioUnit();
    void setWindowClosedHandler(std::function<void(const Lv2Instance*)> handler) { m_closed = std::move(handler); }

    // The generic view's model: the control inputs and their values.
    const std::vector<Lv2ControlPort>& controls() const;
    float value(uint32_t port) const;
    void setValue(uint32_t port, float value);

    // ---- The plugin's own editor ----
    // The window layer builds the plugin's own view rather than the generic one.
    bool wantsPluginView() const { return m_ui.has_value(); }
    bool usesGenericView() const { return !m_ui.has_value(); }
    const std::optional<Lv2UiInfo>& pluginViewInfo() const { return m_ui; }
    // Makes the plugin's own editor inside `parentWindow` (an X11 window id)
    // and answers the window it made; 0 when it cannot be made, which is
    // logged and leaves the generic view chosen.
    uintptr_t uiViewForAudioUnitWithSize(uintptr_t parentWindow);
    Lv2PluginUi* pluginView() const { return m_pluginUi.get(); }

private:
    AUEditorWindows* m_windows;
    Lv2World* m_world;
    Lv2Instance* m_unit = nullptr;
    bool m_forceGeneric = false;
    std::optional<Lv2UiInfo> m_ui;
    std::unique_ptr<Lv2PluginUi> m_pluginUi;
    AUEditorWindow* m_window = nullptr;
    std::string m_title;
    std::function<void(const Lv2Instance*)> m_closed;
};

}  // namespace tessarel
