/*
 * Makes a named push button whose clicks run the caller's action with the parent as context, so
 * the parent must not be null.
 */
#include "views/panels/PaneButton.h"

#include <QPushButton>

namespace tessarel {

QPushButton* paneButton(const QString& title, const QString& name, QWidget* parent, std::function<void()> action)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

}  // namespace tessarel
