// Player: the sound files of a performance, each on a master-mixer bus of its
// own from 7, started by the display's event 7 and following the transport.
#include "document/playback/Player.h"

#include "devices/FilePlayer.h"
#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "platform/SystemLog.h"
#include "playback/OutputDevice.h"

namespace tessarel {

// Starts the sound files of event 7 before the display sees the event; every
// other event goes to the display as it is.
class Player::SoundFileDisplay : public SchedulerDisplay {
public:
    // Both objects are held by reference and not owned, so they must outlive this one.
    SoundFileDisplay(Player& player, SchedulerDisplay& display)
        : m_player(player)
        , m_display(display)
    {
    }
    // Lets schedulerTarget tell whether the wrapper still belongs to the current display.
    SchedulerDisplay& display() const { return m_display; }

    void jumpPage(int32_t page) override { m_display.jumpPage(page); }
    void flashMeasure(int32_t measure) override { m_display.flashMeasure(measure); }
    void changeTempoTo(float tempo) override { m_display.changeTempoTo(tempo); }
    void flashBeat(int32_t beat) override { m_display.flashBeat(beat); }
    void playSoundfile(int32_t index) override
    {
        m_player.playSoundfile(index);
        m_display.playSoundfile(index);
    }
    void flashSubBeat(float position) override { m_display.flashSubBeat(position); }
    void autoChangeTempoNote(int32_t noteValue) override { m_display.autoChangeTempoNote(noteValue); }
    void metroStrongButton(int32_t on) override { m_display.metroStrongButton(on); }
    void metroWeakButton(int32_t on) override { m_display.metroWeakButton(on); }
    void stopPlay() override { m_display.stopPlay(); }
    void setTime(int32_t hours, int32_t minutes, float seconds) override { m_display.setTime(hours, minutes, seconds); }
    void showMeasureBeat(double oneBasedBeat) override { m_display.showMeasureBeat(oneBasedBeat); }

private:
    Player& m_player;
    SchedulerDisplay& m_display;
};

// Answers what the scheduler should call: the display in its wrapper, or null without a display.
// The wrapper is kept between calls and rebuilt only when the display is another object, so a
// pointer fetched before such a change may no longer be valid.
SchedulerDisplay* Player::schedulerTarget()
{
    if (m_schedulerDisplay == nullptr)
        return nullptr;
    if (m_soundFileDisplay == nullptr || &m_soundFileDisplay->display() != m_schedulerDisplay)
        m_soundFileDisplay = std::make_shared<SoundFileDisplay>(*this, *m_schedulerDisplay);
    return m_soundFileDisplay.get();
}

// Loads a file and schedules its start at the beat. Nothing is added when the voice's staff plays
// on no device, when there is no output, or when loading fails.
void Player::addSoundFile(const std::string& path, float volume, float beat, int32_t voice, const ScoreView& score)
{
    systemLog("addSoundFile " + path + " at " + std::to_string(beat));
    // Voices are numbered through the staves, so the whole-number division gives the staff.
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    if (StaffRouting::outputDeviceOnStaff(score, staff) == static_cast<int32_t>(OutputDevice::nothing) ||
        m_soundFileOutput == nullptr)
        return;
    auto player = std::make_unique<FilePlayer>(m_soundFileOutput);
    if (!player->loadAudioFileFromPath(path))
        return;
    // The counter moves on only after a successful load, so a file that fails takes no bus.
    player->createAudioUnitInGraphOnBus(m_channelCounter++);
    player->setVolume(volume);
    m_soundFiles.push_back(std::move(player));
    // The event carries the file's place in m_soundFiles, 0 for the first, so the list may grow
    // but must not be reordered while events wait.
    m_scheduler->addEventAtWith(Scheduler::SoundFile, beat, static_cast<int32_t>(m_soundFiles.size() - 1));
}

void Player::playSoundfile(int32_t index)
{
    // An event can outlast its file, because releaseSoundfilePlayers empties the list and leaves
    // the scheduler alone.
    if (index < 0 || static_cast<std::size_t>(index) >= m_soundFiles.size())
        return;
    FilePlayer& player = *m_soundFiles[static_cast<std::size_t>(index)];
    player.prepare();
    player.startPlaying();
}

// Files that are prepared but not yet playing are paused too.
void Player::pauseSoundfiles()
{
    for (const auto& player : m_soundFiles)
        if (player->status() == FilePlayer::prepared || player->status() == FilePlayer::playing)
            player->pause();
}

// Only paused files go on; the others keep their state.
void Player::resumeSoundfiles()
{
    for (const auto& player : m_soundFiles)
        if (player->status() == FilePlayer::paused)
            player->resume();
}

// Paused files are stopped as well, so that a later resume does not bring them back.
void Player::forceSoundfileStop()
{
    for (const auto& player : m_soundFiles)
        if (player->status() == FilePlayer::playing || player->status() == FilePlayer::paused)
            player->stop();
}

void Player::releaseSoundfilePlayers()
{
    // Stopping comes first, since clearing the list destroys the players it owns.
    forceSoundfileStop();
    m_soundFiles.clear();
}

}  // namespace tessarel
