#pragma once

#include <QWidget>

namespace tessarel {

// The viewport of a scroll area that shows white where its document does not reach.
class ClipBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit ClipBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarel
