/*
 * Shows one output menu per track and keeps it in step with TrackSoundMessages, which holds the
 * state. A user's choice goes from the menu to newSoundMessage; a value from outside enters
 * through setSoundMessage(), which updates the messages first and then the menu from them.
 */
#include "views/panels/TrackController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace tessarel {
namespace {

// Item 0 is output module 0; item k (k >= 1) sends 2^(k+1), module k + 1.
constexpr int outputItems = 16;

}  // namespace

TrackController::TrackController(TrackSoundMessages::Sender sender, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_messages(std::move(sender))
{
    setObjectName("TrackPanel");
    setWindowTitle("Tracks");
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    for (int track = 0; track < TrackSoundMessages::trackCount; ++track) {
        auto* menu = new QComboBox;
        menu->setObjectName(QString("menu%1Outlet").arg(track));
        menu->setProperty("tag", track);
        // Item 0 reads "Output 0", item 1 "Output 2" and item 15 "Output 16"; no item reads
        // "Output 1".
        for (int item = 0; item < outputItems; ++item)
            menu->addItem(QString("Output %1").arg(item == 0 ? 0 : item + 1));
        // `activated` is emitted for user choices only, so a menu set from code doesn't send a
        // message.
        connect(menu, &QComboBox::activated, this, [this, track](int item) { m_messages.newSoundMessage(track, item); });
        // Twenty tracks to a column pair: track 45 gets row 5, with its label in column 4 and its
        // menu in 5.
        const int column = (track / 20) * 2;
        grid->addWidget(new QLabel(QString("Track %1").arg(track + 1)), track % 20, column);
        grid->addWidget(menu, track % 20, column + 1);
        m_menuArray[static_cast<std::size_t>(track)] = menu;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    resize(760, 480);
}

QComboBox* TrackController::menuOutlet(int track) const
{
    return track >= 0 && track < TrackSoundMessages::trackCount ? m_menuArray[static_cast<std::size_t>(track)] : nullptr;
}

// A negative track is ignored. One past the last menu is passed on unchanged, but the menu
// refreshed is that of track 0.
void TrackController::setSoundMessage(int32_t value, int32_t track)
{
    if (track < 0)
        return;
    m_messages.setSoundMessageOnTrack(value, track);
    const int32_t shown = track >= TrackSoundMessages::trackCount ? 0 : track;
    QComboBox* menu = m_menuArray[static_cast<std::size_t>(shown)];
    const QSignalBlocker block(menu);
    menu->setCurrentIndex(m_messages.selectedItem(shown));
}

void TrackController::enableMenuAt(int32_t track, bool enabled)
{
    if (track < 0)
        return;
    m_messages.enableMenuAt(track, enabled);
    const int32_t shown = track >= TrackSoundMessages::trackCount ? 0 : track;
    m_menuArray[static_cast<std::size_t>(shown)]->setEnabled(enabled);
}

}  // namespace tessarel
