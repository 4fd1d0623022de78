#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessarel {

class AntescofoController;
class PlaybackFollowerExport;

// The follower player panel (titled "Follower Transport" as its menu item,
// frame name "AntescofoPlayerPanel"):
// two sets of four toggle buttons (follow, follow from here, play, play from
// here), the follower score's path with its Save and Link buttons, and the
// address channel 1 sends to. The buttons and fields mirror the controller.
// Given the export options, it also shows the follower score's
// export options: whether the break-point functions go out as actions, and
// at which beat resolution.
class AntescofoPanel : public QWidget {
    Q_OBJECT
public:
    explicit AntescofoPanel(
        AntescofoController& controller, PlaybackFollowerExport* exportOptions = nullptr, QWidget* parent = nullptr);
    ~AntescofoPanel() override;

    // The button of a code 1-8 (nullptr for others).
    QPushButton* button(int32_t code) const;
    QPushButton* followButton1() const { return button(1); }
    QPushButton* followButton2() const { return button(2); }
    QPushButton* followFromButton1() const { return button(3); }
    QPushButton* followFromButton2() const { return button(4); }
    QPushButton* playButton1() const { return button(5); }
    QPushButton* playButton2() const { return button(6); }
    QPushButton* playFromButton1() const { return button(7); }
    QPushButton* playFromButton2() const { return button(8); }
    QPushButton* asPlayButton1() const { return playButton1(); }
    QPushButton* asPlayButton2() const { return playButton2(); }
    QPushButton* asPlayFromButton1() const { return playFromButton1(); }
    QPushButton* asPlayFromButton2() const { return playFromButton2(); }
    // The floating window itself.
    QWidget* antescofoPlayerPanel() { return this; }
    QLineEdit* antescofoPathOutlet() const { return m_path; }
    QLabel* networkOutlet() const { return m_network; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* linkButton() const { return m_link; }
    // The export options (null without them).
    QCheckBox* asShouldIncludeBFPOutlet() const { return m_includeBPF; }
    QDoubleSpinBox* asBPFBeatResolutionOutlet() const { return m_bpfResolution; }
    // The fields shown again from the controller.
    void refresh();

private:
    AntescofoController& m_controller;
    std::array<QPushButton*, 9> m_buttons {};
    QLineEdit* m_path = nullptr;
    QLabel* m_network = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_link = nullptr;
    PlaybackFollowerExport* m_options = nullptr;
    QCheckBox* m_includeBPF = nullptr;
    QDoubleSpinBox* m_bpfResolution = nullptr;
};

}  // namespace tessarel
