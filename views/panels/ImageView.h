#pragma once

#include <QWidget>

#include <functional>

#include "interaction/panels/ImageSizePreview.h"

class QSpinBox;

namespace tessarel {

class Drawer;

// The image-size sample beside a set-up dialog's miniature page: a staff
// at the point size new objects are entered with, its field and stepper
// kept in step. A size chosen in it fits the miniature page again and is
// told to whoever the dialog connects.
class ImageView : public QWidget {
    Q_OBJECT
public:
    using Outlet = std::function<void(ImageView&)>;

    explicit ImageView(Drawer& drawer, QWidget* parent = nullptr);

    int pSize() const { return m_preview.pSize(); }
    void setPtSize(int size) { m_preview.setPtSize(size); }

    void setPointSizeOutlet(QSpinBox* field);
    void setPointSizeScrollOutlet(QSpinBox* stepper);
    QSpinBox* pointSizeOutlet() const { return m_pointSizeOutlet; }
    QSpinBox* pointSizeScrollOutlet() const { return m_pointSizeScrollOutlet; }
    // The miniature page's fitting and the listener told of a new size.
    void setMiniPageOutlet(Outlet fitOnPage) { m_miniPageOutlet = std::move(fitOnPage); }
    void setControllerOutlet(Outlet updateView) { m_controllerOutlet = std::move(updateView); }

    // A size chosen in the field or the stepper.
    virtual void drawImage(int value);

    QSize sizeHint() const override { return {100, 60}; }

protected:
    // The size into both controls, and a redraw.
    void showSize(int value);
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    ImageSizePreview m_preview;
    QSpinBox* m_pointSizeOutlet = nullptr;
    QSpinBox* m_pointSizeScrollOutlet = nullptr;
    Outlet m_miniPageOutlet;
    Outlet m_controllerOutlet;
};

}  // namespace tessarel
