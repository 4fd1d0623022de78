#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

class QCheckBox;
class QPushButton;

namespace tessarel {

// The command list: one button per typed command, tagged 0-95 in the table's
// order, and the switch that hides the list after a choice.
class CommandListPanel : public QWidget {
    Q_OBJECT
public:
    // The typed commands' texts, tags 0 to count - 1.
    using CommandText = std::function<std::string_view(int tag)>;
    CommandListPanel(int count, const CommandText& commandText, QWidget* parent = nullptr);

    bool hideAfterChoice() const;
    void setHideAfterChoice(bool hide);
    // The button of a tag; null outside the commands' tags.
    QPushButton* button(int tag) const;

signals:
    void commandChosen(int tag, bool hideAfterChoice);

private:
    int m_count = 0;
    QCheckBox* m_hideImageList = nullptr;
};

}  // namespace tessarel
