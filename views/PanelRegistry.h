#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "interaction/panels/ShellPanels.h"

class QWidget;

namespace tessarel {

// The window side's panels by name: each panel class registers a maker, the
// panel is made on its first showing and kept for the program's life. A
// panel the user closes is reported, so its toolbar cell goes off.
class PanelRegistry : public QObject, public PanelHost {
    Q_OBJECT
public:
    using Maker = std::function<QWidget*()>;

    explicit PanelRegistry(QObject* parent = nullptr);
    ~PanelRegistry() override;

    // The maker of a panel (replacing any before); the registry owns what it makes.
    void registerPanel(ShellPanel panel, Maker maker);
    bool hasMaker(ShellPanel panel) const;
    // The panel made so far; null before its first showing.
    QWidget* panel(ShellPanel panel) const;
    // The panel, made now when it was not yet (without showing it); null
    // without a maker.
    QWidget* ensure(ShellPanel panel) { return make(panel); }
    // A second panel from the same maker, owned by the caller and not kept
    // here (the single-pane inspector shows a panel's controls as a pane);
    // null without a maker.
    QWidget* makeAnother(ShellPanel panel) const;
    // Told when the user closes a panel (not when the program hides it).
    void setClosedHandler(std::function<void(ShellPanel)> handler) { m_closed = std::move(handler); }

    bool panelExists(ShellPanel panel) const override;
    bool isPanelVisible(ShellPanel panel) const override;
    bool showPanel(ShellPanel panel) override;
    void hidePanel(ShellPanel panel) override;
    bool loadPanel(ShellPanel panel) override { return make(panel) != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* make(ShellPanel panel);

    std::map<ShellPanel, Maker> m_makers;
    std::map<ShellPanel, QWidget*> m_made;
    std::function<void(ShellPanel)> m_closed;
};

}  // namespace tessarel
