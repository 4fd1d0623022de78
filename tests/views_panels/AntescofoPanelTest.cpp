// The follower player panel on screen: its buttons clicked send the transport
// messages over the network to a socket of the test on channel 1; the second
// set writes the follower score and sends its second message a second later
// while the event loop runs.
#include "views/panels/AntescofoPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUdpSocket>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "interaction/panels/AntescofoController.h"
#include "interaction/panels/AntescofoPlayerHost.h"
#include "interchange/AntescofoConverter.h"
#include "interchange/ScoreExport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "network/NetConnector.h"
#include "platform/qt/QtTimerService.h"

namespace tessarel {
namespace {
namespace antescofo_panel_test {

// The main score of two 4/4 measures, its channel 1 to the test's socket.
struct NetworkHost : AntescofoPlayerHost {
    std::unique_ptr<ScoreView> score;
    // The player keeps a pointer to this connector, so the connector is declared first: members
    // are destroyed in reverse order, and the player goes before it.
    NetConnector connector;
    Player player;
    QUdpSocket socket;
    // One entry per datagram, in step with arrivals: arrivals[i] is the clock reading when
    // received[i] was read.
    std::vector<std::string> received;
    std::vector<qint64> arrivals;
    QElapsedTimer clock;

    NetworkHost()
    {
        GuidoConverter converter;
        GmnImportError error;
        score = converter.importScore("[ \\meter<\"4/4\"> c1/1 d1/1 e1/1 ]", &error);
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The bind
        // has to come before localPort() is copied into the score's fields.
        EXPECT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
        score->fields().ipAddress[0] = "127.0.0.1";
        score->fields().ipPort[0] = socket.localPort();
        connector.setMessageProtocolSource([] { return static_cast<int32_t>(NetConnector::textProtocol); });
        player.setNetConnector(&connector);
        clock.start();
        // The signal fires only while events are processed, so nothing reaches received until a
        // test runs the event loop. The inner loop drains the socket because one signal may stand
        // for several datagrams.
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams()) {
                // The buffer takes the size of the waiting datagram, since a UDP read into a
                // shorter one drops the rest.
                QByteArray datagram(static_cast<qsizetype>(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(datagram.data(), datagram.size());
                received.push_back(datagram.toStdString());
                arrivals.push_back(clock.elapsed());
            }
        });
    }
    ~NetworkHost() override { player.closeNetworkConnections(); }

    bool hasMainScore() const override { return score != nullptr; }
    // Counts from the start of measure 0 to the start of the current one. With measure 1 current,
    // the 4/4 measure before it gives 4 beats, sent as "playfrombeat 4.00".
    float beatsToCurrentMeasure() const override { return score->calcDurFromToInScore(0, 0.0f, score->cMeasure(), 0.0f); }
    void sendImmediateMessage(const std::string& text) override { player.sendImmediateMessage(text, score.get()); }
    // Writes a real file so that a test can read it back. A failed write shows up as a test
    // failure here, as the method returns nothing.
    void remoteAntescofoSave(const std::string& path) override
    {
        AntescofoConverter converter;
        std::string text;
        converter.parseScore(*score, text);
        std::string error;
        EXPECT_TRUE(ScoreExport::writeText(text, path, &error)) << error;
    }
    void saveAntescofoFirst() override {}
    void linkAntescofo() override {}
    std::string getScoreFilePath() const override { return {}; }
    std::string firstNetworkAddress() const override { return score->fields().ipAddress[0]; }
    int32_t firstNetworkPort() const override { return score->fields().ipPort[0]; }

    // Runs the event loop in slices of up to 20 ms until count messages are in or the time is up.
    // More than count also passes, so the tests compare the whole received list afterwards.
    bool receiveUntil(std::size_t count, int milliseconds = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (received.size() < count && waited.elapsed() < milliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return received.size() >= count;
    }
};

// The panel is shown and its events run first, so that layout is settled before the grab. The
// folder is created because saving an image does not create it.
void keepAntescofoShot(AntescofoPanel& panel, const char* name)
{
    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / name).string())));
}

TEST(AntescofoPanel, PlayThenPlayFromSendStopBetween)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    // The controller refers to the host and the timers, and the panel to the controller, so they
    // are declared in that order and destroyed in reverse.
    NetworkHost host;
    QtTimerService timers;
    AntescofoController controller(host, timers);
    AntescofoPanel panel(controller);
    host.score->setCMeasure(1);
    ASSERT_EQ(panel.playButton1(), panel.button(AntescofoController::Play1));
    ASSERT_EQ(panel.playFromButton2(), panel.button(AntescofoController::PlayFrom2));
    // Two clicks make three messages: the first sends play, and the second finds Play1 in force,
    // so a stop goes out ahead of playfrombeat.
    panel.button(AntescofoController::Play1)->click();
    panel.button(AntescofoController::PlayFrom1)->click();
    ASSERT_TRUE(host.receiveUntil(3));
    EXPECT_EQ(host.received, (std::vector<std::string> {"antescofo-mess play;\n", "antescofo-mess stop;\n",
        "antescofo-mess playfrombeat 4.00;\n"}));
    EXPECT_FALSE(panel.button(AntescofoController::Play1)->isChecked());
    EXPECT_TRUE(panel.button(AntescofoController::PlayFrom1)->isChecked());
    keepAntescofoShot(panel, "antescofo-player.png");
}

TEST(AntescofoPanel, FollowOfTheSecondSetWritesReloadsAndStartsASecondLater)
{
    NetworkHost host;
    QtTimerService timers;
    AntescofoController controller(host, timers);
    AntescofoPanel panel(controller);
    const auto path = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "antescofo-panel" / "follow.txt";
    std::filesystem::create_directories(path.parent_path());
    // A file left by an earlier run would satisfy the exists check below, so it is removed before
    // the click.
    std::filesystem::remove(path);
    panel.antescofoPathOutlet()->setText(QString::fromStdString(path.string()));
    EXPECT_EQ(controller.antescofoPathOutlet(), path.string());
    panel.button(AntescofoController::Follow2)->click();
    // No events have been processed since the click, so the file must be written within the click
    // itself and not by a timer.
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path);
    const std::string text {std::istreambuf_iterator<char>(in), {}};
    // The first note of the score, the whole note c1/1, is written with a length of 4/1, that is
    // four beats.
    EXPECT_NE(text.find("NOTE 6000 4/1"), std::string::npos) << text;
    ASSERT_TRUE(host.receiveUntil(2, 4000));
    EXPECT_EQ(host.received, (std::vector<std::string> {"antescofo-mess reloadscore;\n", "antescofo-mess start;\n"}));
    const qint64 gap = host.arrivals[1] - host.arrivals[0];
    // The lower bound sits 50 ms under the second to allow for timer tolerance and for the moment
    // each datagram is read. The upper bound is loose so that a busy machine still passes.
    EXPECT_GE(gap, 950) << "the follower is given its second";
    EXPECT_LT(gap, 3000);
}

TEST(AntescofoPanel, ClickingTheButtonInForceSendsOnlyStop)
{
    NetworkHost host;
    QtTimerService timers;
    AntescofoController controller(host, timers);
    AntescofoPanel panel(controller);
    panel.button(AntescofoController::Follow1)->click();
    ASSERT_TRUE(host.receiveUntil(1));
    panel.button(AntescofoController::Follow1)->click();
    ASSERT_TRUE(host.receiveUntil(2));
    // receiveUntil returns as soon as two messages are in, so events run once more to let an
    // unwanted third one show up in the comparison.
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(host.received, (std::vector<std::string> {"antescofo-mess start;\n", "antescofo-mess stop;\n"}));
    EXPECT_FALSE(panel.button(AntescofoController::Follow1)->isChecked());
    // Zero means that no button is in force, matching the unchecked Follow1 above.
    EXPECT_EQ(controller.whichPlaying(), 0);
}

TEST(AntescofoPanel, ShowingRefreshesTheAddress)
{
    NetworkHost host;
    QtTimerService timers;
    AntescofoController controller(host, timers);
    AntescofoPanel panel(controller);
    // The same call toggles the panel: this one shows it and the second, at the end of the test,
    // hides it.
    controller.openAntescofoPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.networkOutlet()->text().toStdString(), "127.0.0.1 " + std::to_string(host.socket.localPort()));
    EXPECT_EQ(panel.objectName().toStdString(), "AntescofoPlayerPanel");
    controller.openAntescofoPanel();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace antescofo_panel_test
}  // namespace
}  // namespace tessarel
