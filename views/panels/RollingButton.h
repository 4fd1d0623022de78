#pragma once

#include <QToolButton>

#include <string_view>

#include "interaction/window/RollingButtonCell.h"

namespace tessarel {

// A panel button showing its roll-over image while the mouse is over it and
// it is off; the toolkit-free RollingButtonCell picks the images.
class RollingButton : public QToolButton {
    Q_OBJECT
public:
    // `title` names the button and chooses the roll-over image; `image` and
    // `alternateImage` are its own images off and on.
    RollingButton(std::string_view title, std::string_view image, std::string_view alternateImage,
        QWidget* parent = nullptr);

    const RollingButtonCell& cell() const { return m_cell; }
    // The image file the button shows now.
    std::string_view shownImage() const;
    void resetImages();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    void showImage();

    RollingButtonCell m_cell;
};

}  // namespace tessarel
