#pragma once

#include <functional>

class QPushButton;
class QString;
class QWidget;

namespace tessarel {

// A push button of an inspector pane: found by its object name (as the hot
// buttons and the tests find a pane's controls), never the dialog's default,
// its action gone with the pane.
QPushButton* paneButton(const QString& title, const QString& name, QWidget* parent, std::function<void()> action);

}  // namespace tessarel
