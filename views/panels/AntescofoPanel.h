#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessarel {

class AntescofoController;

// The follower player panel ("Antescofo", frame name "AntescofoPlayerPanel"):
// two sets of four toggle buttons (follow, follow from here, play, play from
// here), the follower score's path with its Save and Link buttons, and the
// address channel 1 sends to. The buttons and fields mirror the controller.
class AntescofoPanel : public QWidget {
    Q_OBJECT
public:
    explicit AntescofoPanel(AntescofoController& controller, QWidget* parent = nullptr);
    ~AntescofoPanel() override;

    // The button of a code 1-8 (nullptr for others).
    QPushButton* button(int32_t code) const;
    QLineEdit* antescofoPathOutlet() const { return m_path; }
    QLabel* networkOutlet() const { return m_network; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* linkButton() const { return m_link; }
    // The fields shown again from the controller.
    void refresh();

private:
    AntescofoController& m_controller;
    std::array<QPushButton*, 9> m_buttons {};
    QLineEdit* m_path = nullptr;
    QLabel* m_network = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_link = nullptr;
};

}  // namespace tessarel
