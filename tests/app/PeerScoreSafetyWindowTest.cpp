// What another program on the network may do to the scores of a running
// program: over UDP on loopback, an OM score bundle that names a score the
// user opened from a file changes the window's score but never its file; the
// listeners stay on loopback until the user chooses another address in the
// Network panel, which shows the choice, warns about it and keeps it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QUdpSocket>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "interaction/panels/ShellPanels.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "network/NetConnector.h"
#include "platform/qt/QtNetListeners.h"
#include "settings/Preferences.h"
#include "tests/network/OscBytes.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "tests/support/TestPaths.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/NetworkPortWindow.h"

namespace tessarel {
namespace {
namespace peer_score_safety_window_test {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, got);
        std::fclose(in);
    }
    return bytes;
}

int32_t notesIn(const ScoreView& score)
{
    int32_t count = 0;
    const MeasureMaster& master = score.measureMaster();
    for (int32_t voice = 0; voice < master.voiceCount(); ++voice)
        for (int32_t m = 0; m < master.measureCount(); ++m)
            if (const Measure* measure = master.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    count += isAnyNote(image->routineCode()) ? 1 : 0;
    return count;
}

// A folder of this test's own, emptied first; the OM folder points into it so
// that nothing a peer makes lands anywhere else.
fs::path privateFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "peer_score_safety" / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "om");
    return folder;
}

TEST(PeerScoreSafetyWindow, AnOMBundleNamingAnOpenSavedScoreLeavesItsFileUnchanged)
{
    test::QuietProgram run;
    const fs::path folder = privateFolder("bundle");
    run.app.controller().getPreferences().setDisplayedValueForKey("OMPath", (folder / "om").string());
    const fs::path file = folder / "sample.qv";
    const std::string command = std::string(test::paths::tool("sample-score")) + " '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ScoreWindow* window = run.app.openFile(file);
    ASSERT_NE(window, nullptr);
    window->show();
    ScoreView* score = window->score();
    ASSERT_NE(score, nullptr);
    const int32_t notesBefore = notesIn(*score);
    ASSERT_GT(notesBefore, 1);
    const std::string before = fileBytes(file);
    ASSERT_FALSE(before.empty());

    NetConnector* connector = run.app.netConnector();
    ASSERT_NE(connector, nullptr);
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    connector->setPortBase(port);
    connector->setInputProtocol(1);
    ASSERT_TRUE(connector->setupUDPListenerOnOff(0, true));
    // Nothing chosen: the program's listeners are on loopback.
    ASSERT_NE(run.app.netListeners(), nullptr);
    EXPECT_EQ(run.app.netListeners()->boundAddress(port), "127.0.0.1");

    const std::string oneNote = "<POLY> <VOICE> <MEASURE> <METER> 4 1024 </METER> <C> <D> 1024 </D> <N> 6000 </N> "
                                "</C> </MEASURE> </VOICE> </POLY>";
    const std::string bundle = test::OscBytes::bundle()
                                   .element(test::OscBytes().string("/qvp/docid").string(",s").string(score->scoreTitle()))
                                   .element(test::OscBytes().string("/qvp/contents").string(",s").string(oneNote))
                                   .bytes();
    QUdpSocket peer;
    peer.writeDatagram(bundle.data(), static_cast<qint64>(bundle.size()), QHostAddress::LocalHost, static_cast<quint16>(port));
    // The window's score takes the peer's music and is marked changed.
    ASSERT_TRUE(test::runEventsUntil([&] { return notesIn(*score) == 1; }));
    EXPECT_EQ(window->score(), score);
    EXPECT_TRUE(score->dirty());
    // Its file is as the user left it, and no other file was made.
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(fs::is_empty(folder / "om"));
}

TEST(PeerScoreSafetyWindow, TheNetworkPanelShowsTheListenAddressWarnsOffLoopbackAndKeepsIt)
{
    test::QuietProgram run;
    NetConnector* connector = run.app.netConnector();
    ASSERT_NE(connector, nullptr);
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    connector->setPortBase(port);
    ASSERT_TRUE(run.app.controller().togglePanel(ShellPanel::NetworkPorts));
    auto* window = qobject_cast<NetworkPortWindow*>(run.app.panels().panel(ShellPanel::NetworkPorts));
    ASSERT_NE(window, nullptr);
    QComboBox* address = window->listenAddressOutlet();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->currentData().toString(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(window->listenWarningOutlet()->isHidden());
    window->portOutlet(0)->click();
    EXPECT_EQ(run.app.netListeners()->boundAddress(port), "127.0.0.1");

    // Every interface: the open port moves there, the panel warns, and the
    // choice is kept for the next run.
    const int every = address->findData(QStringLiteral("0.0.0.0"));
    ASSERT_GE(every, 0);
    address->setCurrentIndex(every);
    emit address->activated(every);
    EXPECT_EQ(run.app.netListeners()->boundAddress(port), "0.0.0.0");
    EXPECT_FALSE(window->listenWarningOutlet()->isHidden());
    const Preferences& preferences = run.app.controller().getPreferences();
    const auto kept = preferences.objectForKey("NetListenAddress");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::get<std::string>(*kept), "0.0.0.0");
    window->grab().save(QString::fromStdString((privateFolder("panel") / "network_panel_warning.png").string()));

    // Back to this computer only.
    const int loopback = address->findData(QStringLiteral("127.0.0.1"));
    address->setCurrentIndex(loopback);
    emit address->activated(loopback);
    EXPECT_EQ(run.app.netListeners()->boundAddress(port), "127.0.0.1");
    EXPECT_TRUE(window->listenWarningOutlet()->isHidden());
    EXPECT_EQ(preferences.netListenAddress(), "127.0.0.1");
}

}  // namespace peer_score_safety_window_test
}  // namespace
}  // namespace tessarel
