// The listeners on Qt Network over the loopback interface, on free ports: text
// commands over TCP, OSC datagrams over UDP, outside peers (oscsend, Python)
// where they are installed, and hostile traffic. Every wait is bounded.

#include "app/Controller.h"
#include "app/ControllerNetScores.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "interaction/window/FileDialogs.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "network/NetConnector.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/qt/QtNetListeners.h"
#include "tests/network/NetInputDoubles.h"
#include "tests/network/OscBytes.h"
#include "tests/support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>

namespace tessarel {
namespace {

using namespace std::string_literals;
using test::OscBytes;
namespace fs = std::filesystem;

// Provides the one QCoreApplication that Qt's sockets and timers need for their events, for the
// whole test program.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt allows a single application object, so one that exists already is used and left
        // alone; TearDown() then has nothing to release.
        if (QCoreApplication::instance() == nullptr) {
            // QCoreApplication holds a reference to argc and uses argv for as long as it lives, so
            // both must outlast this function.
            static int argc = 1;
            static char name[] = "test_network";
            static char* argv[] = {name, nullptr};
            m_application = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_application;
};

// The variable is there for its initializer, which registers the environment before the tests
// start. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs the event loop until the condition holds, at most the given time.
bool runUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is handled, so one that holds already returns at
    // once. A condition that is never true makes this a way to run the loop for a set time. The
    // time is checked between rounds, so a slow handler can overrun it.
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool programAvailable(const char* name)
{
    // The shell's own lookup answers without starting the program; its output is thrown away and
    // only the exit status counts.
    const std::string command = "command -v "s + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A connector on real sockets with a recording sink behind it. The members are destroyed from the
// bottom up, so the connector goes before the listeners and the sink it points to.
struct Loopback : ::testing::Test {
    test::RecordingSink sink;
    QtNetListeners listeners;
    NetConnector connector;
    int32_t port = 0;
    SystemLogSink previous;
    std::vector<std::string> log;

    void SetUp() override
    {
        // Replaced first, so that lines logged while the connector is set up are caught too.
        previous = setSystemLogSink([this](std::string_view line) { log.emplace_back(line); });
        port = test::freeLoopbackPort();
        // 0 means that no free port was found.
        ASSERT_NE(port, 0);
        connector.setCommandSink(&sink);
        connector.setListeners(&listeners);
        // Listener index 0 then opens exactly this port, which is why the tests switch on index 0
        // and connect to port.
        connector.setPortBase(port);
    }
    void TearDown() override
    {
        // Parts the connector from the sockets while both still exist; after that the former log
        // sink returns, since the lambda points into this fixture.
        connector.setListeners(nullptr);
        setSystemLogSink(previous);
    }
    // Looks by name only and at any position, because random traffic may leave other commands
    // before the awaited one.
    bool received(std::string_view name) const
    {
        for (const auto& command : sink.commands)
            if (command.first == name)
                return true;
        return false;
    }
};

TEST_F(Loopback, ACommandSplitOverTwoWritesRunsOnce)
{
    ASSERT_TRUE(connector.setupListenerOnOff(0, true));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    // Both ends are awaited: the client can be connected before the listener has reported the
    // connection to the connector.
    ASSERT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::ConnectedState && connector.clientCount() == 1; }));
    client.write("tempo 7");
    client.flush();
    // All bytes have left the client's buffer, so the two parts are separate writes and not joined
    // by Qt.
    ASSERT_TRUE(runUntil([&] { return client.bytesToWrite() == 0; }));
    // Runs the loop for 100 ms so that the first part is surely given time to arrive; the result
    // is false by design and not used.
    runUntil([] { return false; }, 100);
    EXPECT_TRUE(sink.commands.empty());
    // The rest completes "tempo 72" across the two writes and brings a second whole command with
    // it. Had the half been run early, the list would not have been empty above.
    client.write("2;\nstop;\n");
    ASSERT_TRUE(runUntil([&] { return sink.commands.size() == 2; }));
    EXPECT_EQ(sink.commands[0], (std::pair {"tempo"s, NetArguments {int32_t {72}}}));
    EXPECT_EQ(sink.commands[1].first, "stop");
    client.disconnectFromHost();
    ASSERT_TRUE(runUntil([&] { return connector.clientCount() == 0; }));
    // Closing the connection must not run anything again from what was buffered.
    EXPECT_EQ(sink.commands.size(), 2u);
}

TEST_F(Loopback, FifteenHundredBytesInOneWriteAllDecode)
{
    ASSERT_TRUE(connector.setupListenerOnOff(0, true));
    std::string text;
    int count = 0;
    // Nine commands of 15 bytes and 86 of 16 give 1511 bytes, so the loop ends at measure 95. That
    // is more than one usual network packet, so the text may come in several reads.
    while (text.size() < 1500)
        text += "goToMeasure " + std::to_string(++count) + ";\n";
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    // This blocks without running the event loop. It still succeeds because the system completes a
    // connection to a listening port before the program accepts it.
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write(text.data(), static_cast<qint64>(text.size()));
    // The number must match exactly; a command cut at the edge of a read would be lost or counted
    // as two.
    ASSERT_TRUE(runUntil([&] { return sink.commands.size() == static_cast<std::size_t>(count); }));
    EXPECT_EQ(sink.commands.back(), (std::pair {"goToMeasure"s, NetArguments {int32_t {count}}}));
}

TEST_F(Loopback, AnOSCDatagramIsOneCommand)
{
    ASSERT_TRUE(connector.setupUDPListenerOnOff(0, true));
    QUdpSocket peer;
    // Eight bytes of address, four of type string and four of value: 16 in all. No semicolon is
    // needed, as the datagram itself bounds the command.
    const std::string packet = OscBytes().string("/pause").string(",i").int32(1);
    peer.writeDatagram(packet.data(), static_cast<qint64>(packet.size()), QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(runUntil([&] { return !sink.commands.empty(); }));
    // The name keeps its slash, so the sink sees "/pause" where a text command would come as
    // "pause".
    EXPECT_EQ(sink.commands[0], (std::pair {"/pause"s, NetArguments {int32_t {1}}}));
}

TEST_F(Loopback, ABusyPortIsUntickedAndLogged)
{
    // Holds the port before the connector asks for it, so that the system refuses the second bind.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, static_cast<quint16>(port)));
    EXPECT_FALSE(connector.setupUDPListenerOnOff(0, true));
    // The failed index must not stay marked as open, or the ticks would show a listener that does
    // not exist.
    EXPECT_EQ(connector.getSocketsOpen(), 0);
    bool said = false;
    // Searched as a part of any line, with the port number in it, so that other log lines do no
    // harm.
    for (const std::string& line : log)
        said = said || line.find("cannot listen for OSC on UDP port " + std::to_string(port)) != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(Loopback, OscsendNoteReachesTheExecutorWithItsSevenArguments)
{
    if (!programAvailable("oscsend"))
        GTEST_SKIP() << "oscsend (liblo-tools) is not installed";
    ASSERT_TRUE(connector.setupUDPListenerOnOff(0, true));
    // One f and six i describe the seven values that follow; oscsend converts the words
    // accordingly.
    const std::string command =
        "oscsend 127.0.0.1 " + std::to_string(port) + " /rnote fiiiiii 60.5 0 1 0 4 5 17 >/dev/null 2>&1";
    // The loop does not run while the shell does. The datagram waits in the socket's queue and is
    // read in the runUntil() below.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(runUntil([&] { return !sink.commands.empty(); }));
    // The kinds must match as well as the values: 60.5 stays a float and each of the others an
    // int32.
    const NetArguments expected {60.5f, int32_t {0}, int32_t {1}, int32_t {0}, int32_t {4}, int32_t {5}, int32_t {17}};
    EXPECT_EQ(sink.commands[0], (std::pair {"/rnote"s, expected}));
}

TEST_F(Loopback, APythonClientSendsTempoOverTCP)
{
    if (!programAvailable("python3"))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(connector.setupListenerOnOff(0, true));
    const std::string command = "python3 -c \"import socket; s = socket.create_connection(('127.0.0.1', "
        + std::to_string(port) + "), timeout=5); s.sendall(b'tempo 72;\\n'); s.close()\"";
    // The client has connected, sent and closed before the loop first runs here. Connection, data
    // and end are then all reported late, and the data must not be lost to the close.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(runUntil([&] { return !sink.commands.empty() && connector.clientCount() == 0; }));
    EXPECT_EQ(sink.commands[0], (std::pair {"tempo"s, NetArguments {int32_t {72}}}));
}

// Answers every question at once with no path or with Cancel, so that a test never waits for a
// person.
struct SilentDialogs : FileDialogs {
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string&) override { }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
    QuitChoice askQuitUnsaved() override { return QuitChoice::Cancel; }
};

int32_t notesIn(const ScoreView& score)
{
    int32_t count = 0;
    const MeasureMaster& master = score.measureMaster();
    // Goes over all voices and measures; measureAt() can give null for a place without a measure,
    // which is passed over. Only images whose routine code is a note's are counted.
    for (int32_t voice = 0; voice < master.voiceCount(); ++voice)
        for (int32_t m = 0; m < master.measureCount(); ++m)
            if (const Measure* measure = master.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    count += isAnyNote(image->routineCode()) ? 1 : 0;
    return count;
}

// Each key makes a voice with one measure and one note in it, so a successful transfer is
// recognised by a count of three from notesIn().
const std::string threeVoices = [] {
    std::string text = "<POLY>";
    for (int key : {6000, 6400, 6700})
        text += " <VOICE> <MEASURE> <METER> 4 1024 </METER> <C> <D> 1024 </D> <N> " + std::to_string(key)
            + " </N> </C> </MEASURE> </VOICE>";
    return text + " </POLY>";
}();

// Adds a real controller and document store to the loopback fixture, so that a transfer ends in a
// score and a file. The order of the members matters: documents refers to controller and dialogs,
// host to controller and documents.
struct OMScores : Loopback {
    Controller controller;
    SilentDialogs dialogs;
    DocumentController documents {controller, dialogs};
    DefaultsStore store;
    ControllerNetScores host {controller, documents};
    fs::path folder;

    void SetUp() override
    {
        Loopback::SetUp();
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
        folder = fs::temp_directory_path() / ("tessarel-om-" + std::to_string(::getpid()));
        // The tests of one process share this path, so what an earlier one may have left is
        // removed.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Set before any transfer: this is the folder in which scores named by a peer are looked
        // for and saved.
        controller.getPreferences().setDisplayedValueForKey("OMPath", folder.string());
        connector.setScoreHost(&host);
    }
    void TearDown() override
    {
        Loopback::TearDown();
        fs::remove_all(folder);
    }
    // The result belongs to its document and is dead once that score is discarded. Documents
    // without a score are passed over, and an unknown title gives null.
    ScoreView* scoreTitled(const std::string& title)
    {
        for (const auto& document : documents.documents())
            if (document->score && document->score->scoreTitle() == title)
                return document->score.get();
        return nullptr;
    }
};

TEST_F(OMScores, ABundleRebuildsAndSavesTheScoreOfItsTitle)
{
    const auto message = [](const char* address, const std::string& text) {
        return OscBytes().string(address).string(",s").string(text).bytes();
    };
    const std::string bundle = OscBytes::bundle().element(message("/qvp/docid", "Piece")).element(message("/qvp/contents", threeVoices));
    // The bytes go straight to the connector without a socket, as if they had come in on this
    // port.
    ASSERT_TRUE(connector.parseData(bundle, port));
    ScoreView* score = scoreTitled("Piece");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(fs::exists(folder / "Piece.qv"));
    // The count is nine although the text brings three voices, so the notes are counted over all
    // of them.
    EXPECT_EQ(score->measureMaster().voiceCount(), 9);
    EXPECT_EQ(notesIn(*score), 3);
    // A score made by a transfer has its first output channel filled in, so that it can answer
    // without any setup.
    EXPECT_EQ(score->fields().ipAddress[0], "localhost");
    EXPECT_EQ(score->fields().ipPort[0], 3004);
    // Kept to show that the refused text below does not rewrite the file, not even with the same
    // contents.
    const auto written = fs::last_write_time(folder / "Piece.qv");

    // A text that does not read leaves the score and its file as they were.
    const std::string broken = OscBytes::bundle().element(message("/qvp/docid", "Piece")).element(message("/qvp/contents", "<POLY> <VOICE> <MEASURE> <METER> 0 0 </METER>"));
    // The title is that of a score already there, so the refusal has something to spoil: the notes
    // of the first transfer must still be in place.
    EXPECT_FALSE(connector.parseData(broken, port));
    EXPECT_EQ(notesIn(*score), 3);
    EXPECT_EQ(fs::last_write_time(folder / "Piece.qv"), written);
}

// A title is a file name in the OM folder: one that would leave it is refused
// before anything is made or written.
TEST_F(OMScores, ATitleThatIsNoPlainNameIsRefused)
{
    // One steps out of the folder, one goes into a subfolder, one would be a hidden file. The
    // contents are readable, so only the title can cause the refusal.
    for (const char* title : {"../escape", "sub/score", ".hidden"}) {
        SCOPED_TRACE(title);
        const std::string bundle = OscBytes::bundle()
                                       .element(OscBytes().string("/qvp/docid").string(",s").string(title))
                                       .element(OscBytes().string("/qvp/contents").string(",s").string(threeVoices));
        EXPECT_FALSE(connector.parseData(bundle, port));
    }
    EXPECT_TRUE(documents.documents().empty());
    EXPECT_TRUE(fs::is_empty(folder));
    // This is where "../escape" would have landed, seen from the OM folder.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.qv"));
}

// The title message comes before the contents, the order in which the connector's own output sends
// them.
std::string omBundle(const std::string& title, const std::string& text)
{
    return OscBytes::bundle()
        .element(OscBytes().string("/qvp/docid").string(",s").string(title))
        .element(OscBytes().string("/qvp/contents").string(",s").string(text))
        .bytes();
}

std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    // Read in binary mode, so the bytes are compared as they lie on disk. A file that cannot be
    // opened gives an empty string.
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, got);
        std::fclose(in);
    }
    return bytes;
}

// A peer never writes a file it did not make: a score the user has open, or
// one of the OM folder opened for the peer, takes the change in memory and is
// marked changed; its file stays byte for byte.
TEST_F(OMScores, AScoreWhoseFileThePeerDidNotMakeIsChangedButNeverWritten)
{
    struct Case {
        const char* name;
        bool openBefore;
        bool inOMFolder;
    };
    // The three rounds differ in where the file lies and whether its score is open. The last makes
    // the connector open the file itself from the OM folder, which must not make it the peer's
    // file.
    for (const Case& c : {Case {"open, elsewhere", true, false}, Case {"open, in the OM folder", true, true},
             Case {"closed, in the OM folder", false, true}}) {
        SCOPED_TRACE(c.name);
        // "mine" lies below the OM folder but is not the folder itself, so it counts as elsewhere
        // and is still removed with the rest in TearDown().
        const fs::path where = c.inOMFolder ? folder : folder / "mine";
        fs::create_directories(where);
        const fs::path file = where / "Mine.qv";
        ScoreView& mine = controller.createDocumentAndSave(file, 3);
        ASSERT_TRUE(fs::exists(file));
        // Closes the score and leaves its file. The reference mine must not be used after this.
        if (!c.openBefore)
            controller.discardScore(mine);
        // Taken after the score was made and saved, so any later difference comes from the
        // transfer.
        const std::string before = fileBytes(file);

        ASSERT_TRUE(connector.parseData(omBundle("Mine", threeVoices), port));
        ScoreView* rebuilt = scoreTitled("Mine");
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(notesIn(*rebuilt), 3);
        // The new notes exist in memory only; the mark is what tells the user that there is
        // something to save.
        EXPECT_TRUE(rebuilt->dirty());
        EXPECT_EQ(fileBytes(file), before);
        // A score that was found, open or on disk, does not count as made for a peer.
        EXPECT_EQ(host.madeScores(), 0u);
        // Both the score and the file go before the next round, which uses the same title;
        // otherwise scoreTitled() could find the old score.
        controller.discardScore(*rebuilt);
        fs::remove(file);
    }
}

// A refused transfer writes nothing: a score made for it goes with it.
TEST_F(OMScores, ARefusedBundleLeavesNoFileAndNoScore)
{
    // The same kind of text that does not read as in the rebuild test, here for a title with no
    // score yet, so one has to be made and taken away again.
    const std::string unreadable = "<POLY> <VOICE> <MEASURE> <METER> 0 0 </METER>";
    EXPECT_FALSE(connector.parseData(omBundle("Fresh", unreadable), port));
    EXPECT_TRUE(documents.documents().empty());
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(host.madeScores(), 0u);
    // The refusals did not use up the scores a peer may make.
    ASSERT_TRUE(connector.parseData(omBundle("Fresh", threeVoices), port));
    EXPECT_TRUE(fs::exists(folder / "Fresh.qv"));
}

// Each new title makes a score and a file, up to a bound for the run; after
// it nothing more is made, while scores already made still take transfers.
TEST_F(OMScores, NewScoresForPeersAreBoundedInARun)
{
    // The loop tries three titles more than the bound: those with k below it succeed and the last
    // three fail.
    const std::size_t bound = ControllerNetScores::maxMadeScores;
    for (std::size_t k = 0; k < bound + 3; ++k)
        EXPECT_EQ(connector.parseData(omBundle("Piece" + std::to_string(k), threeVoices), port), k < bound) << k;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.path().extension() == ".qv" ? 1 : 0;
    // Files are counted as well as documents, since a refused title must leave neither.
    EXPECT_EQ(files, bound);
    EXPECT_EQ(documents.documents().size(), bound);
    // The time is noted and 20 ms are let pass, so that a second write gets a time that differs
    // even where file times are coarse.
    const auto written = fs::last_write_time(folder / "Piece0.qv");
    ::usleep(20000);
    EXPECT_TRUE(connector.parseData(omBundle("Piece0", threeVoices), port));
    EXPECT_NE(fs::last_write_time(folder / "Piece0.qv"), written);
}

TEST_F(OMScores, ABundleFromPythonLibloArrivesOverUDP)
{
    // The system's Python holds the packaged liblo module; another first on the path may not.
    std::string python;
    // The first interpreter that can import the module is taken; testing for emptiness first
    // avoids starting the second one needlessly.
    for (const char* candidate : {"python3", "/usr/bin/python3"})
        if (python.empty() && std::system((candidate + " -c 'import liblo' >/dev/null 2>&1"s).c_str()) == 0)
            python = candidate;
    if (python.empty())
        GTEST_SKIP() << "Python's liblo (python3-liblo) is not installed";
    ASSERT_TRUE(connector.setupUDPListenerOnOff(0, true));
    // The port and the score text are passed as arguments. liblo derives the string type from
    // Python's str, so no type letters are given.
    const std::string script = "import liblo, sys\n"
                               "b = liblo.Bundle()\n"
                               "b.add(liblo.Message('/qvp/docid', 'Piece'))\n"
                               "b.add(liblo.Message('/qvp/contents', sys.argv[2]))\n"
                               "liblo.send(('127.0.0.1', int(sys.argv[1])), b)\n";
    const fs::path file = folder / "send.py";
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(script.c_str(), out);
        std::fclose(out);
    }
    // The single quotes matter: the text is full of < and >, which the shell would take as
    // redirections.
    const std::string command = python + " " + file.string() + " " + std::to_string(port) + " '" + threeVoices + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Bundle, title and contents arrive in one datagram, so the score appears with its notes and
    // its file in one step of the loop.
    ASSERT_TRUE(runUntil([&] { return scoreTitled("Piece") != nullptr; }));
    EXPECT_TRUE(fs::exists(folder / "Piece.qv"));
    EXPECT_EQ(notesIn(*scoreTitled("Piece")), 3);
    // A transfer goes to the score host and is not also handed on as commands.
    EXPECT_TRUE(sink.commands.empty());
}

// Random, truncated and oversized datagrams and chunks: the listeners go on,
// memory stays bounded, and a good command after them still runs.
TEST_F(Loopback, HostileTrafficLeavesTheListenersRunning)
{
    ASSERT_TRUE(connector.setupUDPListenerOnOff(0, true));
    // The fixed seed gives the same sequence of packets in every run, so a failure can be
    // repeated.
    std::mt19937 random(94);
    const std::string good = OscBytes().string("/stop").string(",");
    QUdpSocket peer;
    for (int k = 0; k < 10000; ++k) {
        std::string packet;
        switch (k % 4) {
        case 0: // random bytes
            // From 0 to 199 bytes, so empty datagrams occur too.
            packet.resize(random() % 200);
            for (char& c : packet)
                c = static_cast<char>(random());
            break;
        case 1: // a good message cut short
            packet = OscBytes().string("/tempo").string(",fs").float32(72.0f).string("abcdefgh").bytes();
            // The whole message has 8 + 4 + 4 + 12 = 28 bytes and the remainder is at most 27, so
            // at least one byte is missing.
            packet.resize(random() % packet.size());
            break;
        case 2: // too large
            // 9217 to 13216 slashes; a slash is how an address starts, so the size and not the
            // first character has to be the reason for refusal.
            packet.assign(9217 + random() % 4000, '/');
            break;
        default: // a bundle cut short
            // The element claims 4000 bytes but only 12 follow, so a reader that trusted the
            // number would run past the end.
            packet = OscBytes::bundle().int32(4000).string("/qvp/docid").bytes();
            break;
        }
        peer.writeDatagram(packet.data(), static_cast<qint64>(packet.size()), QHostAddress::LocalHost, static_cast<quint16>(port));
        // The loop runs only after every 64th packet, so datagrams pile up between and are read in
        // bursts.
        if (k % 64 == 0)
            QCoreApplication::processEvents();
    }
    // The good one is sent until it arrives: the system may drop datagrams of a flood.
    QElapsedTimer resend;
    resend.start();
    // The condition also does the sending, again after each 100 ms without success. The time limit
    // is longer than usual because the rest of the flood has to be read first.
    ASSERT_TRUE(runUntil([&] {
        if (resend.elapsed() > 100) {
            peer.writeDatagram(good.data(), static_cast<qint64>(good.size()), QHostAddress::LocalHost, static_cast<quint16>(port));
            resend.restart();
        }
        return received("/stop");
    }, 30000));
    // Refusals are counted in full even though the log has far fewer lines, so the counter is the
    // place to see that bad packets were noticed.
    EXPECT_GT(connector.refusalLog().totalRefusals(), 0u);
    // The log did not take a line per refusal.
    EXPECT_LT(log.size(), 100u);

}

TEST_F(Loopback, HostileChunksLeaveTheConnectionsBounded)
{
    ASSERT_TRUE(connector.setupListenerOnOff(0, true));
    std::mt19937 random(95);
    // More clients than are taken.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int k = 0; k < 20; ++k) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    // Waits until the connector is full and at least four of the twenty were turned away, so the
    // bound is known to be reached before the traffic starts.
    ASSERT_TRUE(runUntil([&] { return connector.clientCount() == NetConnector::maxClients && connector.refusalLog().totalRefusals() >= 4; }));
    // The first to connect is used, as it should be among those taken.
    QTcpSocket& client = *clients.front();
    ASSERT_TRUE(runUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    for (int k = 0; k < 10000; ++k) {
        // Every hundredth chunk can have up to 69999 bytes, the others up to 299, so both long
        // unfinished texts and many small pieces occur.
        std::string chunk(static_cast<std::size_t>(random() % (k % 100 == 0 ? 70000 : 300)), '\0');
        // At least a third of the bytes are semicolons, so the input is cut into many short
        // commands and the decoder keeps starting over.
        for (char& c : chunk)
            c = static_cast<char>(random() % 3 == 0 ? ';' : random());
        client.write(chunk.data(), static_cast<qint64>(chunk.size()));
        if (k % 16 == 0)
            QCoreApplication::processEvents();
    }
    // The leading semicolon ends whatever the random bytes left unfinished; without it "stop"
    // could be taken as the tail of that.
    client.write(";\nstop;\n");
    ASSERT_TRUE(runUntil([&] { return received("stop"); }, 60000));
    // Bad input alone closes no connection, and no further client has slipped in.
    EXPECT_EQ(connector.clientCount(), NetConnector::maxClients);
}

} // namespace
} // namespace tessarel

namespace tessarel {
namespace {

// Counts what the sockets report and, at the first datagram, marks where the
// event loop's next turn begins.
struct TurnCounter : NetListenerEvents {
    int datagrams = 0;
    // -1 until the next turn has begun; then the number of datagrams read in the first one.
    int atNextTurn = -1;
    void connectionAccepted(int32_t, int32_t) override { }
    void connectionDataAvailable(int32_t, int32_t, std::string_view) override { }
    void connectionClosed(int32_t) override { }
    void datagramReceived(int32_t, std::string_view) override
    {
        // The old value is compared, so only the first datagram starts the timer. A timer of 0 ms
        // fires when the loop comes round again, after the present read has ended, and so takes
        // the count of a single turn.
        if (datagrams++ == 0)
            QTimer::singleShot(0, [this] { atNextTurn = datagrams; });
    }
    void listenerRefused(int32_t, const std::string&) override { }
};

// A flood of datagrams is read a bounded number a turn, so that the loop goes
// on serving windows, timers and the other ports between.
TEST(QtNetListenersTurns, DatagramsAreReadAtMostTwoHundredFiftySixATurn)
{
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    QtNetListeners listeners;
    TurnCounter counter;
    listeners.setEvents(&counter);
    std::string error;
    ASSERT_TRUE(listeners.openUdpListener(port, &error)) << error;
    QUdpSocket peer;
    const std::string packet = OscBytes().string("/stop").string(",");
    // More than NetListeners::maxDatagramsPerTurn, so one turn cannot read them all. The pause
    // after sending runs no events, so the whole flood is waiting when the loop starts.
    constexpr int sent = 400;
    for (int k = 0; k < sent; ++k)
        peer.writeDatagram(packet.data(), static_cast<qint64>(packet.size()), QHostAddress::LocalHost, static_cast<quint16>(port));
    ::usleep(100000);
    // Once the mark is set, the inner call runs the loop for 50 ms more and returns false, which
    // the negation turns into success. The remaining datagrams are thereby read before they are
    // counted.
    ASSERT_TRUE(runUntil([&] { return counter.atNextTurn >= 0 && !runUntil([] { return false; }, 50); }));
    // The system may keep fewer than the bound in the socket's queue; one turn could then read
    // everything and the test would prove nothing.
    if (counter.datagrams <= NetListeners::maxDatagramsPerTurn)
        GTEST_SKIP() << "the system kept only " << counter.datagrams << " datagrams of the flood (" << counter.atNextTurn << ")";
    EXPECT_EQ(counter.atNextTurn, NetListeners::maxDatagramsPerTurn);
    // The counter was declared after the listeners and is destroyed before them, so they must let
    // go of it first.
    listeners.setEvents(nullptr);
}

} // namespace
} // namespace tessarel

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace tessarel {
namespace {

// Notes whether the marker datagram came and how many came in all.
struct MarkerWatch : NetListenerEvents {
    std::string marker;
    // Set when a datagram equals the marker byte for byte; flood packets only raise the count.
    std::atomic<bool> seen {false};
    long datagrams = 0;
    void connectionAccepted(int32_t, int32_t) override { }
    void connectionDataAvailable(int32_t, int32_t, std::string_view) override { }
    void connectionClosed(int32_t) override { }
    void datagramReceived(int32_t, std::string_view datagram) override
    {
        ++datagrams;
        if (datagram == marker)
            seen = true;
    }
    void listenerRefused(int32_t, const std::string&) override { }
};

// A peer that sends as fast as it can for a while, from its own thread, so the
// queue fills while the loop reads it.
void floodFor(int32_t port, std::chrono::milliseconds length)
{
    // A plain system socket needs no event loop, which this thread does not have.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    // Port and address have to be in network byte order for the system call.
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string packet = OscBytes().string("/stop").string(",");
    const auto end = std::chrono::steady_clock::now() + length;
    // The clock is read once per 64 packets, so that most of the time goes into sending. Results
    // are ignored, as lost packets are part of a flood.
    while (std::chrono::steady_clock::now() < end)
        for (int k = 0; k < 64; ++k)
            ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
}

// After a flood that fills the system's queue, the port is read again: a
// datagram sent once the flood is over arrives (sent again while the queue
// still holds the flood, which the system may drop it behind).
TEST(QtNetListenersTurns, AfterABurstTheNextDatagramIsStillRead)
{
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    QtNetListeners listeners;
    MarkerWatch watch;
    watch.marker = OscBytes().string("/marker").string(",");
    listeners.setEvents(&watch);
    std::string error;
    ASSERT_TRUE(listeners.openUdpListener(port, &error)) << error;
    // In each round the loop runs for 800 ms against 700 ms of sending, so it reads during the
    // flood and for a moment after it. Three rounds give several chances for the queue to fill and
    // empty.
    for (int round = 0; round < 3; ++round) {
        std::thread peer(floodFor, port, std::chrono::milliseconds(700));
        runUntil([] { return false; }, 800);
        peer.join();
    }
    QUdpSocket sender;
    QElapsedTimer timer;
    timer.start();
    // One marker may be dropped from a full queue, so it is sent again about every 100 ms, for at
    // most eight seconds.
    while (!watch.seen && timer.elapsed() < 8000) {
        sender.writeDatagram(watch.marker.data(), static_cast<qint64>(watch.marker.size()), QHostAddress::LocalHost,
            static_cast<quint16>(port));
        runUntil([&] { return watch.seen.load(); }, 100);
    }
    EXPECT_TRUE(watch.seen) << "the port stopped reading after " << watch.datagrams << " datagrams";
    // The watch is destroyed before the listeners, so they are parted from it here.
    listeners.setEvents(nullptr);
}

} // namespace
} // namespace tessarel

namespace tessarel {
namespace {

// Unless given another address the listeners stay on this computer; an
// address that is not IPv4 is refused and the one in force stays.
TEST(QtNetListenersAddress, ListenersBindToLoopbackUnlessGivenAnotherAddress)
{
    const int32_t port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    QtNetListeners listeners;
    EXPECT_EQ(listeners.listenAddress(), "127.0.0.1");
    std::string error;
    ASSERT_TRUE(listeners.openTcpListener(port, &error)) << error;
    EXPECT_EQ(listeners.boundAddress(port), "127.0.0.1");
    // TCP and UDP count their ports separately, so the same number can be open for both.
    // boundAddress() takes only the number and is empty once both are closed.
    ASSERT_TRUE(listeners.openUdpListener(port, &error)) << error;
    EXPECT_EQ(listeners.boundAddress(port), "127.0.0.1");
    listeners.closeUdpListener(port);
    listeners.closeTcpListener(port);
    EXPECT_EQ(listeners.boundAddress(port), "");

    // An empty text, a host name, an IPv6 address, a part above 255 and a trailing line feed: only
    // four plain numbers are taken, and names are not looked up.
    for (const char* refused : {"", "localhost", "::1", "256.1.1.1", "10.0.0.1\n"})
        EXPECT_FALSE(listeners.setListenAddress(refused)) << refused;
    EXPECT_EQ(listeners.listenAddress(), "127.0.0.1");
    ASSERT_TRUE(listeners.setListenAddress("0.0.0.0"));
    ASSERT_TRUE(listeners.openUdpListener(port, &error)) << error;
    EXPECT_EQ(listeners.boundAddress(port), "0.0.0.0");
}

} // namespace
} // namespace tessarel
