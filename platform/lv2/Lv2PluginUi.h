#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessarel {

class Lv2Instance;
class Lv2UridMap;

// A plugin's own editor as its bundle describes it: an X11 UI, its URI and the
// library that makes it.
struct Lv2UiInfo {
    std::string uri;
    std::string binaryPath;
    std::string bundlePath;
};

// A plugin's own X11 editor running inside a window of ours: its library
// opened, the editor made as a child of the parent window we give, its control
// writes passed to the running plugin. The editor draws in the window it made
// (`widget`); the window layer embeds that window and calls `idle` often.
// Main thread only, as the editors' libraries expect.
class Lv2PluginUi {
public:
    // Null with `error` set when the library does not open, names no editor
    // with the UI's URI, the editor lacks the calls a host needs, or it
    // refuses to start. `parentWindow` is the X11 window id it is made in.
    static std::unique_ptr<Lv2PluginUi> instantiate(const Lv2UiInfo& ui, const std::string& pluginUri, Lv2Instance& instance,
        Lv2UridMap& urids, uintptr_t parentWindow, std::string* error = nullptr);
    ~Lv2PluginUi();
    Lv2PluginUi(const Lv2PluginUi&) = delete;
    Lv2PluginUi& operator=(const Lv2PluginUi&) = delete;

    // The X11 window the editor made (0 when it gave none).
    uintptr_t widget() const { return m_widget; }
    // The size the editor last asked for (0 before it asked).
    int requestedWidth() const { return m_width; }
    int requestedHeight() const { return m_height; }
    // Lets an editor with an idle call do its work; false once it asks to close.
    bool idle();
    // A control value shown in the editor (the plugin's value changed elsewhere).
    void portEvent(uint32_t port, float value);
    // Told after the editor asks for a new size.
    void setResizeHandler(std::function<void(int, int)> handler) { m_resized = std::move(handler); }

private:
    struct Host;
    Lv2PluginUi() = default;

    void* m_library = nullptr;
    const void* m_descriptor = nullptr;
    void* m_handle = nullptr;
    const void* m_idle = nullptr;
    uintptr_t m_widget = 0;
    int m_width = 0;
    int m_height = 0;
    Lv2Instance* m_instance = nullptr;
    std::unique_ptr<Host> m_host;
    std::function<void(int, int)> m_resized;
};

}  // namespace tessarel
