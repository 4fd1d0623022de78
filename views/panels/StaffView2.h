#pragma once

#include "views/panels/StaffView.h"

namespace tessarel {

class PercussionMapStaff;

// The percussion map's staff: a staff of size 128 of the kind chosen (five
// lines at first) with the thirteen white keys it maps labelled at the
// right, and the marked pitch's notehead in blue. It shows the map staff it
// is given, which the panel owning both keeps.
class StaffView2 : public StaffView {
    Q_OBJECT
public:
    StaffView2(Drawer& drawer, const PercussionMapStaff& staff, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer2;
    const PercussionMapStaff& m_staff;
};

}  // namespace tessarel
