#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace tessarel {

// The command list: one button per typed command, tagged 0-95 in the table's
// order, and the switch that hides the list after a choice.
class CommandListPanel : public QWidget {
    Q_OBJECT
public:
    explicit CommandListPanel(QWidget* parent = nullptr);

    bool hideAfterChoice() const;
    void setHideAfterChoice(bool hide);
    // The button of a tag; null outside 0-95.
    QPushButton* button(int tag) const;

signals:
    void commandChosen(int tag, bool hideAfterChoice);

private:
    QCheckBox* m_hideImageList = nullptr;
};

}  // namespace tessarel
