#pragma once

#include <QWidget>

#include <array>

#include "interaction/panels/TrackSoundMessages.h"

class QComboBox;

namespace tessarel {

// The track panel of a score: one output pop-up per track (menu0Outlet to
// menu79Outlet, tagged with the track number), mirroring TrackSoundMessages.
// A chosen item goes to the sender given (the score's passSoundMessage::).
class TrackController : public QWidget {
    Q_OBJECT
public:
    explicit TrackController(TrackSoundMessages::Sender sender, QWidget* parent = nullptr);

    TrackSoundMessages& messages() { return m_messages; }
    // The pop-up of a track 0-79; null outside.
    QComboBox* menuOutlet(int track) const;
    void setSoundMessage(int32_t value, int32_t track);
    void enableMenuAt(int32_t track, bool enabled);

private:
    TrackSoundMessages m_messages;
    std::array<QComboBox*, TrackSoundMessages::trackCount> m_menuArray {};
};

}  // namespace tessarel
