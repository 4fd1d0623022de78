// net-listen SCORE --udp|--tcp PORT [--seconds S] [--out OUT.qv]
//            [--monitor LISTING.txt] [--monitor-file OUT.asd]
//
// Opens a score (.qv or .qvp) headless and listens for remote control on
// 127.0.0.1:PORT only: text commands over TCP, or OSC over UDP. Each command
// received is printed, one a line: "command NAME ARG ...", a number as it
// arrived, a text in quotes. Refusals and listener events go to standard error
// as the program logs them. A score OM sends as a bundle is rebuilt in the
// folder of SCORE (the OM folder of this run).
//
// After S seconds (without --seconds: until interrupted) the score is saved to
// OUT, or back to SCORE when that is a score file (.qv), then the tool exits 0.
// A score that does not open, a port that cannot be opened or a score that
// cannot be saved exits 1.
//
// The commands are printed, not carried out: the player's command executor
// joins them here once it takes remote commands.
//
// With --monitor or --monitor-file the follower's reports also reach the
// follower monitor through the command executor, as in the program; as the
// tool exits the monitor's text listing goes to LISTING.txt and its recording
// to OUT.asd. A file that cannot be written exits 1.

#include "app/Controller.h"
#include "app/ControllerNetScores.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/remote/PlayerFollowerHost.h"
#include "interaction/remote/RemoteCommandTarget.h"
#include "interaction/window/FileDialogs.h"
#include "network/MonitorPanel.h"
#include "network/MonitorRecording.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/qt/QtNetListeners.h"
#include "platform/qt/QtTimerService.h"
#include "playback/NetCommandExecutor.h"
#include "playback/NetCommandSink.h"
#include "playback/ScoreFollower.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tessarel;

std::atomic<bool> netListenInterrupted {false};

void netListenOnSignal(int)
{
    netListenInterrupted = true;
}

class NetListenDialogs : public FileDialogs {
public:
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { std::fprintf(stderr, "net-listen: %s\n", text.c_str()); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::DontSave; }
    QuitChoice askQuitUnsaved() override { return QuitChoice::QuitAnyway; }
};

// Prints every command as it arrives.
class NetListenPrinter : public NetCommandSink {
public:
    void processMessage(const std::string& name, const NetArguments& arguments) override
    {
        std::string line = "command " + name;
        for (const NetArgument& argument : arguments) {
            line += ' ';
            if (const auto* integer = std::get_if<int32_t>(&argument))
                line += std::to_string(*integer);
            else if (const auto* number = std::get_if<float>(&argument)) {
                char text[32];
                const auto written = std::to_chars(text, text + sizeof text, *number);
                line.append(text, written.ptr);
            } else
                line += '"' + std::get<std::string>(argument) + '"';
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (forward != nullptr)
            forward->processMessage(name, arguments);
    }

    NetCommandSink* forward = nullptr;
};

int netListenUsage()
{
    std::fprintf(stderr, "usage: net-listen SCORE --udp|--tcp PORT [--seconds S] [--out OUT.qv] "
                         "[--monitor LISTING.txt] [--monitor-file OUT.asd]\n");
    return 2;
}

std::optional<int> netListenNumber(const char* text, int low, int high)
{
    int value = 0;
    const std::string_view view(text);
    const auto [end, failure] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (failure != std::errc() || end != view.data() + view.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return netListenUsage();
    const fs::path scorePath = argv[1];
    std::optional<int> port;
    int protocol = -1;
    std::optional<int> seconds;
    fs::path out;
    fs::path monitorListing;
    fs::path monitorFile;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if ((argument == "--udp" || argument == "--tcp") && index + 1 < argc) {
            protocol = argument == "--udp" ? 1 : 0;
            port = netListenNumber(argv[++index], 1, 65535);
            if (!port)
                return netListenUsage();
        } else if (argument == "--seconds" && index + 1 < argc) {
            seconds = netListenNumber(argv[++index], 0, 24 * 3600);
            if (!seconds)
                return netListenUsage();
        } else if (argument == "--out" && index + 1 < argc) {
            out = argv[++index];
        } else if (argument == "--monitor" && index + 1 < argc) {
            monitorListing = argv[++index];
        } else if (argument == "--monitor-file" && index + 1 < argc) {
            monitorFile = argv[++index];
        } else {
            return netListenUsage();
        }
    }
    if (!port || protocol < 0)
        return netListenUsage();
    if (out.empty() && scorePath.extension() == ".qv")
        out = scorePath;

    QCoreApplication application(argc, argv);
    setSystemLogSink([](std::string_view message) {
        const std::string line = logLine(message);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    });

    Controller controller;
    NetListenDialogs dialogs;
    DocumentController documents(controller, dialogs);
    DefaultsStore store;
    controller.setDocuments(&documents);
    controller.setDefaultsStore(&store);
    std::error_code failure;
    const fs::path folder = fs::absolute(scorePath, failure).parent_path();
    controller.getPreferences().setDisplayedValueForKey("OMPath", folder.string());
    DocumentController::Document* document = documents.doOpenFile(scorePath);
    if (document == nullptr || !document->score) {
        std::fprintf(stderr, "net-listen: %s does not open as a score\n", scorePath.c_str());
        return 1;
    }
    ScoreView& score = *document->score;
    controller.setMainWindowScore(&score);

    NetListenPrinter printer;
    // The follower monitor, fed by the command executor; no other command is
    // carried out, as no score is its target.
    const auto started = std::chrono::steady_clock::now();
    MonitorRecording recording([started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    QtTimerService timers;
    MonitorPanel monitor(recording, timers);
    Player player;
    NetConnector followerConnector;
    NetFollowerSettings followerSettings(followerConnector);
    PlayerFollowerHost followerHost(player, followerSettings, {});
    ScoreFollower follower(followerHost, timers);
    Chooser chooser;
    Editor editor;
    RemoteCommandTarget::Hooks hooks;
    hooks.followerMonitor = [&monitor]() -> FollowerMonitor* { return &monitor; };
    RemoteCommandTarget target(chooser, editor, std::move(hooks));
    NetCommandExecutor executor(follower, target);
    const bool monitoring = !monitorListing.empty() || !monitorFile.empty();
    if (monitoring)
        printer.forward = &executor;
    ControllerNetScores host(controller, documents);
    QtNetListeners listeners;
    NetConnector connector;
    connector.setCommandSink(&printer);
    connector.setScoreHost(&host);
    connector.setListeners(&listeners);
    connector.setPortBase(*port);
    const bool open = protocol == 1 ? connector.setupUDPListenerOnOff(0, true) : connector.setupListenerOnOff(0, true);
    if (!open) {
        std::fprintf(stderr, "net-listen: port %d cannot be opened\n", *port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d (%s)\n", *port, protocol == 1 ? "UDP, OSC" : "TCP, text");
    std::fflush(stdout);

    std::signal(SIGINT, netListenOnSignal);
    std::signal(SIGTERM, netListenOnSignal);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (netListenInterrupted)
            QCoreApplication::quit();
    });
    watch.start(50);
    if (seconds)
        QTimer::singleShot(*seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    connector.setListeners(nullptr);

    std::string monitorFailure;
    if (!monitorListing.empty()) {
        if (!recording.printData(monitorListing, &monitorFailure)) {
            std::fprintf(stderr, "net-listen: %s\n", monitorFailure.c_str());
            return 1;
        }
        std::printf("monitor listing %s\n", monitorListing.c_str());
    }
    if (!monitorFile.empty()) {
        if (!recording.saveData(monitorFile, &monitorFailure)) {
            std::fprintf(stderr, "net-listen: %s\n", monitorFailure.c_str());
            return 1;
        }
        std::printf("monitor file %s\n", monitorFile.c_str());
    }

    if (out.empty()) {
        std::printf("not saved: give --out for a score that is not a .qv file\n");
        return 0;
    }
    if (!documents.saveTessarel(score, out)) {
        std::fprintf(stderr, "net-listen: %s could not be saved\n", out.c_str());
        return 1;
    }
    std::printf("saved %s\n", out.c_str());
    return 0;
}
