#include "views/PanelRegistry.h"

#include <QEvent>
#include <QWidget>

namespace tessarel {

PanelRegistry::PanelRegistry(QObject* parent)
    : QObject(parent)
{
}

PanelRegistry::~PanelRegistry()
{
    for (auto& [name, widget] : m_made) {
        widget->removeEventFilter(this);
        delete widget;
    }
}

void PanelRegistry::registerPanel(ShellPanel panel, Maker maker)
{
    m_makers[panel] = std::move(maker);
}

bool PanelRegistry::hasMaker(ShellPanel panel) const
{
    return m_makers.contains(panel);
}

QWidget* PanelRegistry::panel(ShellPanel panel) const
{
    const auto found = m_made.find(panel);
    return found != m_made.end() ? found->second : nullptr;
}

QWidget* PanelRegistry::make(ShellPanel panel)
{
    if (QWidget* made = this->panel(panel))
        return made;
    const auto maker = m_makers.find(panel);
    if (maker == m_makers.end())
        return nullptr;
    QWidget* widget = maker->second();
    if (widget == nullptr)
        return nullptr;
    widget->installEventFilter(this);
    m_made[panel] = widget;
    return widget;
}

QWidget* PanelRegistry::makeAnother(ShellPanel panel) const
{
    const auto maker = m_makers.find(panel);
    return maker != m_makers.end() ? maker->second() : nullptr;
}

bool PanelRegistry::panelExists(ShellPanel panel) const
{
    return this->panel(panel) != nullptr;
}

bool PanelRegistry::isPanelVisible(ShellPanel panel) const
{
    const QWidget* widget = this->panel(panel);
    return widget != nullptr && widget->isVisible();
}

bool PanelRegistry::showPanel(ShellPanel panel)
{
    QWidget* widget = make(panel);
    if (widget == nullptr)
        return false;
    widget->show();
    widget->raise();
    return true;
}

void PanelRegistry::hidePanel(ShellPanel panel)
{
    if (QWidget* widget = this->panel(panel))
        widget->hide();
}

bool PanelRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && m_closed) {
        for (const auto& [name, widget] : m_made) {
            if (widget == watched) {
                m_closed(name);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessarel
