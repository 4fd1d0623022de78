// The track and network drawers: what is typed into a row reaches the
// score's stored arrays at once, so the next performance plays it; rows past
// the score's staves are greyed; text that is no number leaves a number cell
// as it was.
#include "views/TrackDrawerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "document/files/ScoreDocumentFields.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interchange/gmn/GuidoConverter.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "views/NetworkDrawerView.h"

namespace tessarel {
namespace {
namespace track_drawer_view_test {

// Changing the text of an item makes the table emit its change signal, just as finishing an edit
// does, and this is how the drawer hears of it. The cell must already have an item, since item()
// returns null for an empty one.
void typeInto(QTableWidget* table, int row, int column, const char* text)
{
    table->item(row, column)->setText(QString::fromUtf8(text));
}

// Reads what the table shows, which the tests compare separately with what the score stores. The
// column defaults to 0 for the tables read by row alone.
QString cell(QTableWidget* table, int row, int column = 0)
{
    return table->item(row, column)->text();
}

// Creating a folder that already exists is no error, so the tests can call this in any order.
std::filesystem::path panelsFolder()
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(TrackDrawerView, TypedSettingsReachTheStoredArraysAndTheNextPerformance)
{
    GuidoConverter gmn;
    GmnImportError error;
    // Two voices give two staves: rows 0 and 1 of the drawer are live, and row 2 is the first one
    // past the end.
    std::unique_ptr<ScoreView> score = gmn.importScore("{ [ c1/4 d e f ], [ e1/1 ] }", &error);
    ASSERT_NE(score, nullptr) << error.message;
    ScoreDocumentFields& fields = score->fields();
    // Stored before the view is built, so the 9 expected below can only come from the view filling
    // itself from the score's arrays.
    fields.midiChannels[1] = 9;
    TrackTable tracks;
    TrackDrawer drawer(*score, tracks, nullptr);
    TrackDrawerView view(tracks, drawer);
    view.resize(900, 500);
    view.show();
    QApplication::processEvents();

    QTableWidget* setup = view.midiSetupArray();
    EXPECT_EQ(cell(setup, 1, TrackDrawerView::ChannelColumn), QStringLiteral("9")) << "the stored channel shows";
    EXPECT_TRUE(setup->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(setup->item(2, 0)->flags() & Qt::ItemIsEnabled) << "a track past the staves is greyed";
    EXPECT_EQ(setup->objectName(), QStringLiteral("midiSetupArray"));
    EXPECT_NE(view.findChild<QScrollArea*>(QStringLiteral("midiScrollView")), nullptr);

    // Staff 0 to the MIDI output, channel 5, bank c, program 12.
    auto* devices = qobject_cast<QComboBox*>(view.trackDevices()->cellWidget(0, 0));
    // An assertion that stops the test, because the combo box is dereferenced straight after.
    ASSERT_NE(devices, nullptr);
    devices->setCurrentIndex(0);
    // QComboBox sends activated() for a user's choice, not for setCurrentIndex(), so the test
    // emits the signal itself. Entry 0 of the list is stored as 1.
    emit devices->activated(0);
    EXPECT_EQ(fields.soundMessageData[0], 1);
    typeInto(setup, 0, TrackDrawerView::ChannelColumn, "5");
    typeInto(setup, 0, TrackDrawerView::BankColumn, "c");
    typeInto(setup, 0, TrackDrawerView::ProgramColumn, "12");
    // Not a number, so the stored transposition stays 0 and the cell is put back to "0".
    typeInto(setup, 0, TrackDrawerView::TransposeColumn, "two");
    EXPECT_EQ(fields.midiChannels[0], 5);
    EXPECT_EQ(fields.midiBanks[0], 'c');
    EXPECT_EQ(fields.midiPatches[0], 12);
    EXPECT_EQ(fields.midiTranspose[0], 0);
    EXPECT_EQ(cell(setup, 0, TrackDrawerView::TransposeColumn), QStringLiteral("0")) << "no number: the cell as it was";
    EXPECT_EQ(cell(view.qtNameForm(), 0), QStringLiteral("Patch 1")) << "the device's name for the row";
    EXPECT_EQ(view.qtNameForm()->item(0, 0)->foreground().color(), QColor::fromRgbF(0.5f, 0.0f, 0.0f))
        << "a MIDI track's names in the MIDI colour";

    typeInto(view.qtNameForm(), 1, 0, "Cello");
    typeInto(view.synthNameForm(), 1, 0, "My Synth");
    // Above the MIDI maximum, so the value is held to 127, both in the stored array and in the
    // cell, which is rewritten to match.
    typeInto(view.midiVolumeOutlet(), 1, 0, "200");
    typeInto(view.panningOutlet(), 1, 0, "30");
    typeInto(view.netConnectOutlet(), 1, 0, "4");
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 1), "Cello");
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtSynth, 1), "My Synth");
    EXPECT_EQ(fields.midiVolume[1], 127);
    EXPECT_EQ(cell(view.midiVolumeOutlet(), 1), QStringLiteral("127"));
    EXPECT_EQ(fields.midiPan[1], 30);
    EXPECT_EQ(fields.networkChannel[1], 4);

    // The next build plays staff 0 on channel 5 (its channel events in bank
    // c), with program 12 written as a file counts it.
    const std::shared_ptr<RBScore> performance = ScoreMidiFile::perform(*score);
    // Staff 0's voice is the part at index 1, not index 0.
    const RBPart& voice0 = *performance->parts()[1];
    // The checks inside the loop run only for events that exist. These flags make the test fail
    // when the part holds no note or no program change.
    bool noteSeen = false;
    bool programSeen = false;
    for (const std::shared_ptr<RBNote>& note : voice0.notes()) {
        if (note->noteType() == RBNote::noteOnType) {
            EXPECT_EQ(note->midiChan(), 5);
            noteSeen = true;
        }
        if (note->noteType() == RBNote::programChangeType) {
            // Programs are typed from 1 but sent from 0, so 12 becomes 11.
            EXPECT_EQ(note->value1(), 11);
            // The bank letter is folded into the channel of a program change: bank c counts as 2,
            // with a as 0, giving 5 + 16 * 2 = 37. Notes keep the plain channel 5, as checked
            // above.
            EXPECT_EQ(note->midiChan(), 5 + 16 * 2) << "channel events carry the bank";
            programSeen = true;
        }
    }
    EXPECT_TRUE(noteSeen);
    EXPECT_TRUE(programSeen);

    // One mute and one solo are set on different staves, so that clearing the mutes can be seen to
    // leave the solo alone.
    score->setMuteTrackTo(0, true);
    score->setSoloTrackTo(1, true);
    view.clearMuteButton()->click();
    EXPECT_FALSE(score->muteIsOnStaff(0));
    EXPECT_TRUE(score->soloIsOnStaff(1));
    view.clearSoloButton()->click();
    EXPECT_FALSE(score->soloIsOnStaff(1));

    // The stored arrays changed elsewhere show when the drawer is filled again.
    fields.midiPatches[1] = 40;
    // The line above writes to the array without going through the table, so the cell shows 40
    // only after this call.
    view.localTransferMidiSettings();
    EXPECT_EQ(cell(setup, 1, TrackDrawerView::ProgramColumn), QStringLiteral("40"));
    EXPECT_TRUE(view.grab().save(QString::fromStdString((panelsFolder() / "track-drawer.png").string())));
}

TEST(NetworkDrawerView, AddressesPortsAndPathsGoIntoTheScoresChannels)
{
    GuidoConverter gmn;
    GmnImportError error;
    std::unique_ptr<ScoreView> score = gmn.importScore("[ c1/4 ]", &error);
    ASSERT_NE(score, nullptr) << error.message;
    ScoreDocumentFields& fields = score->fields();
    // Set before the view exists, to show that the drawer reads the stored ports when it is built.
    fields.ipPort[3] = 7000;
    NetworkDrawerView view(*score);
    view.resize(420, 500);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(cell(view.ipPortOutlet(), 3), QStringLiteral("7000"));
    // Compared with the stored field and not with a literal, so the test does not depend on which
    // address a new score starts with.
    EXPECT_EQ(cell(view.ipAddressOutlet(), 0), QString::fromStdString(fields.ipAddress[0]));

    typeInto(view.ipAddressOutlet(), 2, 0, "127.0.0.1");
    typeInto(view.remotePatchMatrix(), 2, 0, "/patches/a.maxpat");
    typeInto(view.ipPortOutlet(), 2, 0, "9000");
    EXPECT_EQ(fields.ipAddress[2], "127.0.0.1");
    EXPECT_EQ(fields.remotePath[2], "/patches/a.maxpat");
    EXPECT_EQ(fields.ipPort[2], 9000);
    // One text that is no number, one port above the limit of 65535 and one below zero. Each must
    // leave both the stored port and the cell at 9000, so every round starts from the same state.
    for (const char* refused : {"port", "70000", "-1"}) {
        typeInto(view.ipPortOutlet(), 2, 0, refused);
        EXPECT_EQ(fields.ipPort[2], 9000) << refused;
        EXPECT_EQ(cell(view.ipPortOutlet(), 2), QStringLiteral("9000"));
    }
    EXPECT_TRUE(view.grab().save(QString::fromStdString((panelsFolder() / "network-drawer.png").string())));
}

}  // namespace track_drawer_view_test
}  // namespace
}  // namespace tessarel
