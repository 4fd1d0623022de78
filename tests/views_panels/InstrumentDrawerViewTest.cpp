// The instrument drawer: a row chosen in its table writes the instrument's
// program, bank and name into the track and sounds it on the track's channel,
// and its piano keys play the track's channel.
#include "views/InstrumentDrawerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interchange/gmn/GuidoConverter.h"
#include "platform/ManualTimers.h"
#include "platform/audio/SamplerDevice.h"

namespace tessarel {
namespace {
namespace instrument_drawer_view_test {

// Sampler that records channel messages as text and offers the instrument list a test gives it.
// Note calls and the reverb setting are dropped, so the log holds nothing but what went through
// sendChannelMessage.
class ViewSampler : public SamplerDevice {
public:
    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        char line[32];
        // The status is in hex and the data bytes are in decimal, so the expected lines below mix
        // the two: "C6 5 0" is status 0xC6 with data 5 and 0.
        std::snprintf(line, sizeof line, "%02X %d %d", status, data1, data2);
        log.push_back(line);
    }
    void startNote(int32_t, int32_t, int32_t, float, int32_t) override {}
    void stopNote(int32_t, int32_t, int32_t) override {}
    bool loadBank(const std::string&) override { return true; }
    std::vector<SamplerInstrument> instruments() const override { return list; }
    void setUsesInternalReverb(bool) override {}
    std::vector<std::string> log;
    std::vector<SamplerInstrument> list;
};

TEST(InstrumentDrawerView, AChosenRowGoesIntoTheTrackAndSoundsOnItsChannel)
{
    ManualTimers timers;
    DLSController sound(nullptr, &timers);
    std::array<ViewSampler, 6> samplers;
    for (int32_t module = 0; module < 6; ++module) {
        // An instrument number packs the bank above the low eight bits: Harp is 1 * 256 + 5 = 261,
        // bank 1 and program 5.
        samplers[static_cast<std::size_t>(module)].list = {{0, "Piano"}, {1, "Bright"}, {(1u << 8) | 5u, "Harp"}};
        sound.dlsAudioSystemAt(module)->passSampler(&samplers[static_cast<std::size_t>(module)]);
        sound.dlsAudioSystemAt(module)->setGraphRunning(true);
    }
    GuidoConverter gmn;
    GmnImportError error;
    std::unique_ptr<ScoreView> score = gmn.importScore("{ [ c1/1 ], [ e1/1 ] }", &error);
    ASSERT_NE(score, nullptr);
    TrackTable tracks;
    TrackDrawer drawer(*score, tracks, &sound);
    // Track 1 on sampler module 2 (device 4), channel 7.
    tracks.setSoundMessageOnTrack(4, 1);
    tracks.track(1).channel = 7;
    // The track is chosen before the view is made, so the view opens on that track's instruments.
    drawer.chooseDLSPatch(1);
    InstrumentDrawerView view(drawer);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.instrumentsTable()->rowCount(), 3);
    EXPECT_EQ(view.instrumentsTable()->item(2, 2)->text(), QStringLiteral("Harp"));

    // Drops whatever was sent while the drawer was opening, so the log holds the row's messages
    // only.
    samplers[2].log.clear();
    // The user's click on the row selects it.
    view.instrumentsTable()->selectRow(2);
    // The track counts programs from one, so program 5 of the instrument is stored as 6. The bank
    // is stored as it is.
    EXPECT_EQ(tracks.track(1).program, 6);
    EXPECT_EQ(tracks.track(1).soundBank, 1);
    EXPECT_EQ(tracks.track(1).instrumentText, "Harp");
    // Channel 7 is 6 on the wire, hence B6 and C6. Controllers 0 and 32 carry the two halves of
    // the bank number and must go first, as a MIDI bank select takes effect with the next program
    // change.
    EXPECT_EQ(samplers[2].log, (std::vector<std::string> {"B6 0 0", "B6 32 1", "C6 5 0"}));

    samplers[2].log.clear();
    // The signals are raised directly, without a mouse. The release is sent as a note-on with
    // velocity 0, which MIDI takes as a note-off.
    emit view.pianoKey(1, 0)->pressed();
    emit view.pianoKey(1, 0)->released();
    ASSERT_EQ(samplers[2].log.size(), 2u);
    EXPECT_EQ(samplers[2].log[0], "96 48 100");
    EXPECT_EQ(samplers[2].log[1], "96 48 0");

    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(view.grab().save(QString::fromStdString((folder / "instrument-drawer.png").string())));
}

}  // namespace instrument_drawer_view_test
}  // namespace
}  // namespace tessarel
