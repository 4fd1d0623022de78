#include "views/PluginEditorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tessarel {

PluginEditorWindow::PluginEditorWindow(AUEditController& controller) : QWidget(nullptr, Qt::Window), m_controller(&controller)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AudioUnitWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("uiAUViewContainer"));
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    // The controller builds the view once the window is made.
}

bool PluginEditorWindow::embedPluginView(QScrollArea* scroll)
{
    // Only an X11 desktop can hold a plugin's X11 editor.
    if (m_controller == nullptr || !m_controller->wantsPluginView() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return false;
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("pluginView"));
    host->setAttribute(Qt::WA_NativeWindow);
    scroll->setWidget(host);
    const uintptr_t made = m_controller->uiViewForAudioUnitWithSize(static_cast<uintptr_t>(host->winId()));
    Lv2PluginUi* ui = m_controller->pluginView();
    if (made == 0 || ui == nullptr)
        return false;
    QSize size(ui->requestedWidth(), ui->requestedHeight());
    if (size.width() <= 0 || size.height() <= 0) {
        // The editor did not ask: take the size of the window it made.
        if (QWindow* foreign = QWindow::fromWinId(static_cast<WId>(made))) {
            size = foreign->geometry().size();
            delete foreign;
        }
    }
    if (size.width() > 0 && size.height() > 0)
        host->setFixedSize(size);
    ui->setResizeHandler([host](int width, int height) { host->setFixedSize(width, height); });
    auto* idle = new QTimer(host);
    connect(idle, &QTimer::timeout, this, [this] {
        Lv2PluginUi* running = m_controller != nullptr ? m_controller->pluginView() : nullptr;
        if (running != nullptr && !running->idle())
            close();
    });
    idle->start(idleMilliseconds);
    m_view = host;
    adjustSize();
    return true;
}

void PluginEditorWindow::rebuildView()
{
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("uiAUViewContainer"));
    if (embedPluginView(scroll))
        return;
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    if (m_controller != nullptr) {
        for (const Lv2ControlPort& port : m_controller->controls()) {
            const QString name = QString::fromStdString(port.name.empty() ? port.symbol : port.name);
            const float value = m_controller->value(port.index);
            const uint32_t index = port.index;
            AUEditController* controller = m_controller;
            if (port.toggled) {
                auto* box = new QCheckBox(view);
                box->setObjectName(QString::fromStdString(port.symbol));
                box->setChecked(value > 0.0f);
                connect(box, &QCheckBox::toggled, view, [controller, index](bool on) { controller->setValue(index, on ? 1.0f : 0.0f); });
                form->addRow(name, box);
            } else if (port.integer) {
                auto* spin = new QSpinBox(view);
                spin->setObjectName(QString::fromStdString(port.symbol));
                spin->setRange(static_cast<int>(std::lround(port.minimum)), static_cast<int>(std::lround(port.maximum)));
                spin->setValue(static_cast<int>(std::lround(value)));
                connect(spin, &QSpinBox::valueChanged, view, [controller, index](int chosen) {
                    controller->setValue(index, static_cast<float>(chosen));
                });
                form->addRow(name, spin);
            } else {
                auto* slider = new QSlider(Qt::Horizontal, view);
                slider->setObjectName(QString::fromStdString(port.symbol));
                slider->setRange(0, sliderSteps);
                slider->setMinimumWidth(220);
                const float span = port.maximum - port.minimum;
                const float at = span > 0.0f ? (value - port.minimum) / span : 0.0f;
                slider->setValue(static_cast<int>(std::lround(std::clamp(at, 0.0f, 1.0f) * sliderSteps)));
                const float minimum = port.minimum;
                connect(slider, &QSlider::valueChanged, view, [controller, index, minimum, span](int step) {
                    controller->setValue(index, minimum + span * static_cast<float>(step) / sliderSteps);
                });
                form->addRow(name, slider);
            }
        }
        if (m_controller->controls().empty())
            form->addRow(new QLabel(QStringLiteral("This plug-in has no controls."), view));
    }
    scroll->setWidget(view);
    m_view = view;
    // The window shows the whole view when the screen has room for it; the
    // scroll bars are for the plugins with many controls.
    const QMargins margins = layout()->contentsMargins();
    const int border = 2 * scroll->frameWidth();
    const QSize frame(margins.left() + margins.right() + border, margins.top() + margins.bottom() + border);
    resize((view->sizeHint() + frame).boundedTo(QSize(maxViewWidth, maxViewHeight)));
}

void PluginEditorWindow::setTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void PluginEditorWindow::closeWindow()
{
    // The controller is going: nothing is told back.
    m_controller = nullptr;
    close();
}

void PluginEditorWindow::closeEvent(QCloseEvent* event)
{
    if (AUEditController* controller = m_controller) {
        m_controller = nullptr;
        controller->windowWillClose();
    }
    QWidget::closeEvent(event);
}

}  // namespace tessarel
