#pragma once

#include <QWidget>

namespace tessarel {

// A panel area filled with the program's background grey (0.9).
class BackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundView(QWidget* parent = nullptr);
    static QColor backgroundColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarel
