#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/lv2/Lv2Instance.h"

namespace tessarel {

class AUEditController;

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

// The editor of one slot's plugin: a generic view of its control inputs (a
// slider or a check box per port, by its range), in a window made on the
// first view build. Plugins' own X11 editors are not embedded: every plugin
// gets the generic view. Main thread.
class AUEditController {
public:
    static std::unique_ptr<AUEditController> editorForAudioUnit(Lv2Instance* unit, AUEditorWindows* windows);
    AUEditController(AUEditorWindows* windows);
    ~AUEditController();
    AUEditController(const AUEditController&) = delete;
    AUEditController& operator=(const AUEditController&) = delete;

    // Builds the view for the unit and makes the window when there is none.
    void setAudioUnit(Lv2Instance* unit);
    bool hasAudioUnit() const { return m_unit != nullptr; }
    Lv2Instance* audioUnit() const { return m_unit; }
    // A fresh view in the existing window (after a preset was loaded).
    void reloadEditorView();
    void setTitle(const std::string& title);
    const std::string& title() const { return m_title; }
    AUEditorWindow* window() const { return m_window; }
    // The window is closing: forget it (the next edit click opens a new one).
    void windowWillClose();
    void dissociateAudioUnit() { m_window = nullptr; }
    void setWindowClosedHandler(std::function<void(const Lv2Instance*)> handler) { m_closed = std::move(handler); }

    // The generic view's model: the control inputs and their values.
    const std::vector<Lv2ControlPort>& controls() const;
    float value(uint32_t port) const;
    void setValue(uint32_t port, float value);

private:
    AUEditorWindows* m_windows;
    Lv2Instance* m_unit = nullptr;
    AUEditorWindow* m_window = nullptr;
    std::string m_title;
    std::function<void(const Lv2Instance*)> m_closed;
};

}  // namespace tessarel
