#pragma once

#include "views/panels/SignPanel.h"

namespace tessarel {

// The fermata panel: the sign panel of the fermatas (kinds 0-7), under the
// names the controller's actions and outlets go by.
class FermataPanel : public SignPanel {
    Q_OBJECT
public:
    explicit FermataPanel(Handlers handlers, QWidget* parent = nullptr);

    // The palette's button: the kind it stands for.
    void fermAddImage(int32_t kind) { addWith(kind); }
    void fermAddWith(int32_t kind) { addWith(kind); }
    void fermRemoveImage() { removeImage(); }
    void fermChangePos() { changePosition(); }

    QButtonGroup* fermAboveOutlet() const { return aboveOutlet(); }
    QSpinBox* fermDistOutlet() const { return distOutlet(); }
    QSpinBox* fermHorOutlet() const { return horOutlet(); }
    QLineEdit* fermTextOutlet() const { return textOutlet(); }
};

}  // namespace tessarel
