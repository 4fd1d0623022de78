#pragma once

#include <QWidget>

class QComboBox;

namespace tessarel {

class PartActions;

// The part clean-up panel ("PartCleanup"): which note of each chord stays
// (highest, second highest, lowest) with its Remove Other Notes button, and
// the voice commands and staff transfers of the main score beside it.
class PartCleanupPanel : public QWidget {
    Q_OBJECT
public:
    explicit PartCleanupPanel(PartActions& actions, QWidget* parent = nullptr);

    QComboBox* whichVoicePopup() const { return m_whichVoice; }

private:
    PartActions& m_actions;
    QComboBox* m_whichVoice = nullptr;
};

}  // namespace tessarel
