#pragma once

// A dummy JACK server of the test's own, under a private name, and helper
// programs run against it. Every wait is bounded; the server and the programs
// are ended by their process ids when the object goes.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessarel::test {

class JackMidiTestServer {
public:
    // Starts the server; available() is false (with why()) when jackd is not
    // installed or does not come up. The name also becomes this process's
    // JACK_DEFAULT_SERVER, so the clients made here and the programs started
    // find it.
    explicit JackMidiTestServer(const std::filesystem::path& folder)
        : m_folder(folder)
    {
        m_name = "tessarel-test-" + std::to_string(getpid());
        std::filesystem::create_directories(m_folder);
        if (!onPath("jackd") || !onPath("jack_wait")) {
            m_why = "jackd is not installed (package jackd2)";
            return;
        }
        setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // A client given half a second (the server's default) to open on a
        // loaded machine under the sanitizers may miss it and find no server.
        m_server = spawn(
            {"jackd", "--no-realtime", "-t", "10000", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "256"}, "jackd.log");
        if (m_server <= 0) {
            m_why = "jackd could not be started";
            return;
        }
        const pid_t wait = spawn({"jack_wait", "-w", "-t", "20", "-s", m_name}, "jack_wait.log");
        int status = 0;
        if (wait <= 0 || waitpid(wait, &status, 0) != wait || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            m_why = "the dummy JACK server did not come up: " + read("jackd.log");
    }
    ~JackMidiTestServer()
    {
        for (auto program = m_programs.rbegin(); program != m_programs.rend(); ++program)
            end(*program);
        if (m_server > 0)
            end(m_server);
        unsetenv("JACK_DEFAULT_SERVER");
    }
    JackMidiTestServer(const JackMidiTestServer&) = delete;
    JackMidiTestServer& operator=(const JackMidiTestServer&) = delete;

    bool available() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    const std::string& name() const { return m_name; }

    // Starts a program against the server, its output into the file named;
    // ended with the server.
    void start(const std::vector<std::string>& arguments, const std::string& output)
    {
        const pid_t program = spawn(arguments, output);
        if (program > 0)
            m_programs.push_back(program);
    }
    // What run answers for a program that had to be ended at its time limit.
    static constexpr int overran = -2;
    // Runs a program to its end, at most the seconds given (then it is ended:
    // libjack's close can wait for ever, jack2 issue 395); answers its exit
    // status, -1 when it could not run or did not exit, `overran` when ended.
    int run(const std::vector<std::string>& arguments, const std::string& output, double seconds = 120.0)
    {
        const pid_t program = spawn(arguments, output);
        if (program <= 0)
            return -1;
        int status = 0;
        if (!waitFor([program, &status] { return waitpid(program, &status, WNOHANG) == program; }, seconds)) {
            end(program);
            return overran;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whether the server has run a cycle late (its log's "XRun", a client not
    // finished within the cycle, or a graph's "Process error"). Unrealtime on a
    // busy machine, JACK then drops what that cycle carried: MIDI sent then is
    // lost inside JACK.
    bool ranLate() const
    {
        const std::string log = read("jackd.log");
        return log.find("XRun") != std::string::npos || log.find("Process error") != std::string::npos;
    }
    // A file written by a program, as it stands now.
    std::string read(const std::string& output) const
    {
        std::ifstream in(m_folder / output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits, at most the seconds given, until the condition holds.
    template <typename Condition>
    static bool waitFor(Condition condition, double seconds = 20.0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    static bool onPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path != nullptr ? path : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
                return true;
        }
        return false;
    }
    pid_t spawn(const std::vector<std::string>& arguments, const std::string& output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string file = (m_folder / output).string();
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0 ? child : -1;
    }
    static void end(pid_t child)
    {
        kill(child, SIGTERM);
        int status = 0;
        const bool ended = waitFor([child, &status] { return waitpid(child, &status, WNOHANG) == child; }, 10.0);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }

    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_why;
    pid_t m_server = -1;
    std::vector<pid_t> m_programs;
};

} // namespace tessarel::test
