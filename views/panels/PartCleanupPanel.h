#pragma once

#include <QWidget>

class QComboBox;

namespace tessarel {

class PartHost;

// The part clean-up panel ("PartCleanup"): which note of each chord stays
// (highest, second highest, lowest) with its Remove Other Notes button, and
// the voice commands and staff transfers of the main score beside it.
class PartCleanupPanel : public QWidget {
    Q_OBJECT
public:
    explicit PartCleanupPanel(PartHost& parts, QWidget* parent = nullptr);

    QComboBox* whichVoicePopup() const { return m_whichVoice; }

private:
    PartHost& m_parts;
    QComboBox* m_whichVoice = nullptr;
};

}  // namespace tessarel
