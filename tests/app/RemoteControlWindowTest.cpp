// Another program driving the open score over the program's own listeners,
// as a performer's patch would: text commands over TCP on loopback jump,
// pause, resume and stop the performance in the window, and the window's
// alignment toggle follows. The conductor runs on a clock the test moves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/AppTransport.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "document/playback/Player.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "interaction/panels/ShellPanels.h"
#include "interaction/remote/RemoteCommandService.h"
#include "interaction/remote/RemoteNoteEdits.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "network/NetConnector.h"
#include "settings/Preferences.h"
#include "views/AntescofoWindow.h"
#include "views/InspectorPanel.h"
#include "views/PanelRegistry.h"
#include "views/panels/AntescofoPanel.h"
#include "views/panels/FollowerMessageWindow.h"
#include "views/panels/GFWDEditorPanel.h"
#include "views/panels/GFWDNotePanel.h"
#include "views/panels/NetworkPortWindow.h"
#include <QApplication>
#include "interaction/panels/AntescofoController.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "network/MonitorRecording.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include "playback/ConductorClock.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "tests/support/TestPaths.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/ScoreWindowTransport.h"
#include "views/panels/MeasureBeatView.h"

namespace tessarel {
namespace {
namespace remote_control_window_test {

namespace fs = std::filesystem;

struct RemoteSample {
    test::QuietProgram run;
    ManualConductorClock clock;
    ScoreWindow* window = nullptr;
    ScoreView* score = nullptr;
    QTcpSocket client;

    RemoteSample()
    {
        const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "remote_control_window";
        fs::create_directories(folder);
        const fs::path sample = folder / "sample.qv";
        const std::string command = std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'";
        if (std::system(command.c_str()) != 0)
            return;
        window = run.app.openFile(sample);
        if (window == nullptr)
            return;
        window->show();
        score = window->score();
        run.app.controller().setMainWindowScore(score);
        run.app.transport().setPerformanceClock(clock);
        window->updateControlBars();
    }
    ~RemoteSample()
    {
        client.disconnectFromHost();
        if (player().scorePlaying()) {
            player().stopScore();
            clock.settle();
            test::runEventsUntil([this] { return !player().scorePlaying(); }, 1000);
        }
    }
    Player& player() { return run.app.transport().player(); }
    bool connect()
    {
        NetConnector* connector = run.app.netConnector();
        const int32_t port = test::freeLoopbackPort();
        if (connector == nullptr || port == 0)
            return false;
        connector->setPortBase(port);
        if (!connector->setupListenerOnOff(0, true))
            return false;
        client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        return test::runEventsUntil([&] { return client.state() == QAbstractSocket::ConnectedState && connector->clientCount() == 1; });
    }
    void send(const char* text)
    {
        client.write(text);
        client.flush();
    }
};

TEST(RemoteControlWindow, CommandsFromAnotherProgramJumpPauseAndStopThePerformanceInTheWindow)
{
    RemoteSample sample;
    ASSERT_NE(sample.window, nullptr);
    ASSERT_NE(sample.run.app.remoteCommands(), nullptr);
    ASSERT_TRUE(sample.connect());
    AppTransport& transport = sample.run.app.transport();

    // A jump starts the main score from that measure, play-from on.
    sample.send("jumpToMeasure 2;\n");
    ASSERT_TRUE(test::runEventsUntil([&] { return sample.player().scorePlaying(); }));
    EXPECT_EQ(sample.run.app.controller().midiProc(), 3);
    EXPECT_TRUE(transport.commands().toolBar().playFrom.on);
    EXPECT_EQ(sample.run.app.controller().playingScore(), sample.score);
    ASSERT_NE(sample.window->transport(), nullptr);
    EXPECT_EQ(sample.window->transport()->measureBeatOutlet()->measure(), 2);

    // A tempo from the follower shows beside the counters.
    sample.send("tempo 90;\n");
    ASSERT_TRUE(test::runEventsUntil([&] { return !sample.window->transport()->scoreFollowingTempoOutlet()->text().isEmpty(); }));
    EXPECT_TRUE(sample.window->transport()->scoreFollowingTempoOutlet()->text().contains(QStringLiteral("90")));

    sample.send("pause 1;\n");
    ASSERT_TRUE(test::runEventsUntil([&] { return sample.player().isPaused(); }));
    EXPECT_TRUE(transport.commands().toolBar().pause.on);
    // Asking again for what already holds changes nothing.
    sample.send("pause 1;\n");
    sample.send("pause 0;\n");
    ASSERT_TRUE(test::runEventsUntil([&] { return !sample.player().isPaused(); }));
    EXPECT_FALSE(transport.commands().toolBar().pause.on);

    // A jump during a performance ends it, then plays again from there.
    const auto shownMeasure = [&] {
        return sample.window->transport()->measureBeatOutlet()->measure();
    };
    sample.send("jumpToMeasure 3;\n");
    ASSERT_TRUE(test::runEventsUntil([&] {
        sample.clock.settle();
        return shownMeasure() == 3 && sample.player().scorePlaying();
    }));
    EXPECT_TRUE(transport.commands().toolBar().playFrom.on);

    sample.send("stop;\n");
    ASSERT_TRUE(test::runEventsUntil([&] {
        sample.clock.settle();
        return !sample.player().scorePlaying();
    }));
    EXPECT_EQ(sample.run.app.controller().playingScore(), nullptr);

    // The window's cursor toggle follows the alignment command.
    QCheckBox* alignment = sample.window->controlsBar()->alignmentOutlet();
    ASSERT_NE(alignment, nullptr);
    alignment->setChecked(true);
    sample.send("alignmentOnOff 0;\n");
    ASSERT_TRUE(test::runEventsUntil([&] { return !alignment->isChecked(); }));
}

// The Network panel as a user works it: a port ticked opens its listener, a
// message lights its lamp, the method chosen reaches the follower, and the
// quit keeps the open ports for the next run.
TEST(RemoteControlWindow, TheNetworkPanelOpensPortsShowsActivityAndIsKeptAtQuit)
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
    EXPECT_EQ(window->portOutlet(0)->text(), QStringLiteral("3002"));
    window->grab().save(QString::fromStdString((fs::path(TESSAREL_TEST_OUTPUT_DIR) / "network_panel.png").string()));

    window->portOutlet(0)->click();
    EXPECT_EQ(connector->getSocketsOpen() & 1, 1);
    EXPECT_TRUE(window->portOutlet(0)->isChecked());

    // Lamps light only with the activity monitor on.
    window->monitorOutlet()->click();
    EXPECT_TRUE(connector->monitorOn());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(test::runEventsUntil([&] { return connector->clientCount() == 1; }));
    client.write("tempo 72;\n");
    client.flush();
    ASSERT_TRUE(test::runEventsUntil([&] { return run.app.networkPortPanel()->networkFlashOutlet(0); }));
    // The lamp goes out by itself.
    EXPECT_TRUE(test::runEventsUntil([&] { return !run.app.networkPortPanel()->networkFlashOutlet(0); }, 2000));

    window->followMethodOutlet()->button(3)->click();
    EXPECT_EQ(connector->method(), 3);
    // The follower's own change shows in the panel.
    run.app.networkPortPanel()->showTrackingMode(1);
    EXPECT_TRUE(window->followMethodOutlet()->button(1)->isChecked());

    client.disconnectFromHost();
    ASSERT_TRUE(run.app.quitRequested());
    EXPECT_EQ(run.app.controller().getPreferences().netSocketsOpen() & 1, 1);
    EXPECT_EQ(run.app.controller().getPreferences().followMethod(), 3);
    EXPECT_TRUE(run.app.controller().getPreferences().activityMonitor());
}

// A note sent by liblo's own command-line tool over UDP lands in the main
// score at its time with its id, and is in the file saved afterwards.
TEST(RemoteControlWindow, ANoteFromOscsendIsEnteredInTheMainScoreAndSaved)
{
    if (std::system("command -v oscsend >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "oscsend (liblo-tools) is not installed";
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    ScoreView& score = *window->score();
    NetConnector* connector = run.app.netConnector();
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    connector->setPortBase(port);
    connector->setInputProtocol(1);
    ASSERT_TRUE(connector->setupUDPListenerOnOff(0, true));

    const std::string command = "oscsend 127.0.0.1 " + std::to_string(port) + " /rnote fiiiiii 60.5 0 1 0 4 5 17";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(test::runEventsUntil([&] { return RemoteNoteEdits::findImageFromDastreID(score, 17) != nullptr; }));
    const auto note = std::dynamic_pointer_cast<LMNote>(RemoteNoteEdits::findImageFromDastreID(score, 17));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->measureNum(), 1);
    EXPECT_EQ(note->beatPos(), 1.0f);
    ASSERT_NE(note->staffAssoc(), nullptr);
    EXPECT_EQ(note->staffAssoc()->gStaffNum(), 0);

    const fs::path saved = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "remote_control_window" / "oscsend.qv";
    fs::create_directories(saved.parent_path());
    std::string error;
    ASSERT_TRUE(ScoreFile::save(score, saved, &error)) << error;
    const std::unique_ptr<ScoreView> reread = ScoreFile::open(saved, &error);
    ASSERT_NE(reread, nullptr) << error;
    const auto kept = std::dynamic_pointer_cast<LMNote>(RemoteNoteEdits::findImageFromDastreID(*reread, 17));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->measureNum(), 1);
}

// The follower message editor from the Window menu: Next walks the selected
// notes, a text typed and saved goes onto the note, and the walk goes on.
TEST(RemoteControlWindow, TheFollowerMessageEditorWalksTheSelectionAndKeepsTheTextTyped)
{
    RemoteSample sample;
    ASSERT_NE(sample.window, nullptr);
    std::vector<std::shared_ptr<LMImage>> notes;
    for (int32_t measure = 0; measure < 4 && notes.size() < 2; ++measure)
        if (Measure* held = sample.score->measureMaster().measureAt(0, measure))
            for (const auto& image : held->noteList())
                if (std::dynamic_pointer_cast<LMNote>(image) != nullptr && notes.size() < 2)
                    notes.push_back(image);
    ASSERT_EQ(notes.size(), 2u) << "the sample's first voice has two notes";
    // The sample keeps no played length on its undotted notes; entry gives one.
    for (const auto& note : notes)
        std::dynamic_pointer_cast<LMNote>(note)->recalcDuration();
    sample.score->setEditList(notes);

    QAction* item = nullptr;
    for (QAction* top : sample.window->menuBar()->actions())
        if (top->text() == QStringLiteral("Window") && top->menu() != nullptr)
            for (QAction* entry : top->menu()->actions())
                if (entry->text() == QStringLiteral("Follower Messages"))
                    item = entry;
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* editor = qobject_cast<FollowerMessageWindow*>(sample.run.app.panels().panel(ShellPanel::FollowerMessages));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());

    editor->nextButton()->click();
    EXPECT_FALSE(editor->antescofoImageOutlet()->text().isEmpty());
    const QString firstBeat = QString::number(static_cast<double>(notes[0]->beatPos()) + 1.0, 'f', 3);
    EXPECT_EQ(editor->antescofoBeatOutlet()->text(), firstBeat);
    EXPECT_FALSE(editor->antescofoBasicOutlet()->text().isEmpty());
    editor->antescofoTextOutlet()->setPlainText(QStringLiteral("NOTE 6000 1.0 cue1"));
    editor->saveButton()->click();
    const auto first = std::dynamic_pointer_cast<LMNote>(notes[0]);
    EXPECT_TRUE(first->hasAntescofoData());
    EXPECT_EQ(first->antescofoData(), "NOTE 6000 1.0 cue1");
    EXPECT_TRUE(sample.score->dirty());
    // Saving went on to the second note.
    EXPECT_EQ(editor->antescofoBeatOutlet()->text(), QString::number(static_cast<double>(notes[1]->beatPos()) + 1.0, 'f', 3));
    EXPECT_TRUE(editor->antescofoTextOutlet()->toPlainText().isEmpty());

    item->trigger();
    EXPECT_FALSE(editor->isVisible());
}

// A follower's reports reach the monitor of the running program, which
// records them whether or not its window is on screen; the Window menu shows it.
TEST(RemoteControlWindow, AFollowersReportsReachTheMonitor)
{
    if (std::system("command -v oscsend >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "oscsend (liblo-tools) is not installed";
    test::QuietProgram run;
    NetConnector* connector = run.app.netConnector();
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    connector->setPortBase(port);
    connector->setInputProtocol(1);
    ASSERT_TRUE(connector->setupUDPListenerOnOff(0, true));
    const std::string send = "oscsend 127.0.0.1 " + std::to_string(port) + " ";
    ASSERT_EQ(std::system((send + "/startMonitor").c_str()), 0);
    ASSERT_EQ(std::system((send + "/asMidiT fii 0.5 6050 90").c_str()), 0);
    AntescofoWindow* monitor = nullptr;
    ASSERT_TRUE(test::runEventsUntil([&] {
        monitor = qobject_cast<AntescofoWindow*>(run.app.panels().panel(ShellPanel::FollowerMonitor));
        return monitor != nullptr && !monitor->recording().noteList().empty();
    }));
    EXPECT_NE(monitor->recording().listing().find("NOTE\t60\t90"), std::string::npos) << monitor->recording().listing();
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(&run.app.antescofoView(), &monitor->strip());
    run.app.showAntescofoMonitor();
    EXPECT_TRUE(monitor->isVisible());
}

// The follower player panel from the Window menu sends the main score's
// channel 1 its transport messages, and its second set writes the follower
// score to the path it shows before telling the follower to reload it.
TEST(RemoteControlWindow, TheFollowerTransportPanelDrivesTheFollowerOnTheMainScoresFirstChannel)
{
    RemoteSample sample;
    ASSERT_NE(sample.window, nullptr);
    QUdpSocket follower;
    ASSERT_TRUE(follower.bind(QHostAddress::LocalHost, 0));
    sample.score->fields().ipAddress[0] = "127.0.0.1";
    sample.score->fields().ipPort[0] = follower.localPort();
    sample.run.app.controller().getPreferences().setNetworkOutputProtocol(NetConnector::textProtocol);
    std::vector<std::string> received;
    QObject::connect(&follower, &QUdpSocket::readyRead, [&] {
        while (follower.hasPendingDatagrams()) {
            QByteArray datagram(static_cast<qsizetype>(follower.pendingDatagramSize()), '\0');
            follower.readDatagram(datagram.data(), datagram.size());
            received.push_back(datagram.toStdString());
        }
    });

    QAction* item = nullptr;
    for (QAction* top : sample.window->menuBar()->actions())
        if (top->text() == QStringLiteral("Window") && top->menu() != nullptr)
            for (QAction* entry : top->menu()->actions())
                if (entry->text() == QStringLiteral("Follower Transport"))
                    item = entry;
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = qobject_cast<AntescofoPanel*>(sample.run.app.panels().panel(ShellPanel::FollowerTransport));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->networkOutlet()->text().toStdString(), "127.0.0.1 " + std::to_string(follower.localPort()));

    sample.score->setCMeasure(1);
    panel->playFromButton1()->click();
    ASSERT_TRUE(test::runEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), "antescofo-mess playfrombeat 4.00;\n");

    const fs::path path = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "remote_control_window" / "follower.txt";
    fs::remove(path);
    panel->antescofoPathOutlet()->setText(QString::fromStdString(path.string()));
    received.clear();
    panel->followButton2()->click();
    EXPECT_TRUE(fs::exists(path));
    ASSERT_TRUE(test::runEventsUntil([&] { return received.size() >= 3; }, 4000));
    EXPECT_EQ(received, (std::vector<std::string> {"antescofo-mess stop;\n", "antescofo-mess reloadscore;\n",
                            "antescofo-mess start;\n"}));
    EXPECT_EQ(sample.run.app.antescofoController()->whichPlaying(), AntescofoController::Follow2);

    item->trigger();
    EXPECT_FALSE(panel->isVisible());
}

// The follower action windows open from the Window menu over the main score
// and close again from it.
TEST(RemoteControlWindow, TheInspectorAndTheActionWindowsOpenAndCloseFromTheWindowMenu)
{
    RemoteSample sample;
    ASSERT_NE(sample.window, nullptr);
    const auto item = [&](const char* title) -> QAction* {
        for (QAction* top : sample.window->menuBar()->actions())
            if (top->text() == QStringLiteral("Window") && top->menu() != nullptr)
                for (QAction* entry : top->menu()->actions())
                    if (entry->text() == QLatin1String(title))
                        return entry;
        return nullptr;
    };
    const auto shown = [](auto* kind) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<decltype(kind)>(widget) != nullptr && widget->isVisible())
                return true;
        return false;
    };
    QAction* inspector = item("Inspector");
    ASSERT_NE(inspector, nullptr);
    inspector->trigger();
    EXPECT_TRUE(shown(static_cast<InspectorPanel*>(nullptr)));
    inspector->trigger();
    EXPECT_FALSE(shown(static_cast<InspectorPanel*>(nullptr)));
    for (const char* title : {"Action Library", "Action Data"}) {
        SCOPED_TRACE(title);
        QAction* action = item(title);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_TRUE(std::string(title) == "Action Library" ? shown(static_cast<GFWDEditorPanel*>(nullptr))
                                                             : shown(static_cast<GFWDNotePanel*>(nullptr)));
        action->trigger();
        EXPECT_FALSE(std::string(title) == "Action Library" ? shown(static_cast<GFWDEditorPanel*>(nullptr))
                                                              : shown(static_cast<GFWDNotePanel*>(nullptr)));
    }
}

TEST(RemoteControlWindow, AJumpWithoutAScoreStartsNothing)
{
    test::QuietProgram run;
    run.app.transport().jumpToMeasure(2);
    EXPECT_FALSE(run.app.transport().player().scorePlaying());
    EXPECT_NE(run.app.controller().midiProc(), 3);
}

}  // namespace remote_control_window_test
}  // namespace
}  // namespace tessarel
