#pragma once

#include "views/panels/SignPanel.h"

namespace tessarel {

// The symbol panel: the sign panel of the symbols (kinds 10-19), with an
// accidental for ornaments, under the names the controller's actions and
// outlets go by.
class SymbolPanel : public SignPanel {
    Q_OBJECT
public:
    explicit SymbolPanel(Handlers handlers, QWidget* parent = nullptr);

    // The palette's button: the kind it stands for.
    void symbolAddImage(int32_t kind) { addWith(kind); }
    void symbolAddWith(int32_t kind) { addWith(kind); }
    void symbolRemoveImage() { removeImage(); }
    void symbolChangePos() { changePosition(); }

    QButtonGroup* symbolAboveOutlet() const { return aboveOutlet(); }
    QSpinBox* symbolDistOutlet() const { return distOutlet(); }
    QSpinBox* symbolHorOutlet() const { return horOutlet(); }
    QLineEdit* symbolTextOutlet() const { return textOutlet(); }
    QButtonGroup* symbolAccOutlet() const { return accOutlet(); }
};

}  // namespace tessarel
