#pragma once

#include <QWidget>

namespace tessarel {

// The background of the pop-up edit panel beside a selection: a light veil
// (50 % white at alpha 0.2) inside a thin black frame with rounded corners,
// so the buttons on it read against the page under it.
class EditMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr double frameWidth = 1.0;
    static constexpr double cornerRadius = 5.0;

    explicit EditMenu(QWidget* parent = nullptr);

    static QColor veilColour();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarel
