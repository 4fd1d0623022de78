/*
 * Builds a checkable button that hands its code and itself to armHotButton on each click. The
 * callback is copied into the connection, so the button doesn't need the host to live on, but an
 * armHotButton set later doesn't reach it.
 */
#include "views/panels/InspectorPaneHost.h"

#include <QToolButton>

namespace tessarel {

QToolButton* InspectorPaneHost::hotButton(int32_t code, QWidget* parent) const
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("hotButton%1").arg(code));
    button->setText(QStringLiteral("\u2022"));
    button->setToolTip(QStringLiteral("Hot button: Ctrl+Space runs this"));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, parent, [arm = armHotButton, code, button] {
        if (arm)
            arm(code, button);
    });
    return button;
}

}  // namespace tessarel
