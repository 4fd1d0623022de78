#pragma once

#include <QWidget>

#include <vector>

#include "devices/AUEditController.h"

class QFormLayout;
class QLabel;
class QScrollArea;

namespace tessarel {

// The editor window of one chain slot: on an X11 desktop the plugin's own
// editor made inside it, when the plugin has one that starts; else the
// generic view of the plugin's control inputs, a slider for a ranged value, a
// check box for a toggle and a spin box for an integer, each named by its
// port and setting the plugin's control as it moves. Closing the window tells the controller, and the
// window deletes itself.
class PluginEditorWindow : public QWidget, public AUEditorWindow {
    Q_OBJECT
public:
    static constexpr int sliderSteps = 1000;
    // How often a plugin's own editor gets its idle call.
    static constexpr int idleMilliseconds = 33;
    // The largest a generic view makes its window.
    static constexpr int maxViewWidth = 900;
    static constexpr int maxViewHeight = 700;

    explicit PluginEditorWindow(AUEditController& controller);

    void rebuildView() override;
    void setTitle(const std::string& title) override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool embedPluginView(QScrollArea* scroll);

    AUEditController* m_controller;
    QWidget* m_view = nullptr;
};

}  // namespace tessarel
