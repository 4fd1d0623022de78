#pragma once

#include <QWidget>

#include "interaction/panels/StaffSizePreview.h"

namespace tessarel {

class Drawer;

// The staff-size sample of the set-up and new-score dialogs: a measure of
// music drawn through the drawing service at the staff size the dialog
// holds (setPtSizeFloat).
class StaffSizeView : public QWidget {
    Q_OBJECT
public:
    // The slur and beam thicknesses, fractions of the staff size, are the
    // drawing service's when the view is made.
    explicit StaffSizeView(Drawer& drawer, QWidget* parent = nullptr);

    float pSize() const { return m_preview.pSize(); }
    void setPtSizeFloat(float size);
    const StaffSizePreview& preview() const { return m_preview; }

    QSize sizeHint() const override { return {130, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    StaffSizePreview m_preview;
};

}  // namespace tessarel
