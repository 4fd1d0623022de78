#pragma once

// Peers of the network output on the loopback interface: a UDP socket that
// collects the datagrams sent to it, and liblo's oscdump started on a free
// port. Every wait is bounded; oscdump is ended by its process id.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessarel::test {

// A UDP socket bound to 127.0.0.1 on a port the system chose.
class UdpPeer {
public:
    UdpPeer()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // Room for many datagrams sent before the test reads them.
        int size = 8 << 20;
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~UdpPeer() { ::close(m_socket); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    int32_t port() const { return m_port; }

    // The next datagram, or nothing within the time.
    std::optional<std::string> receive(std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
    {
        pollfd ready {m_socket, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
            return std::nullopt;
        std::string bytes(70000, '\0');
        const ssize_t got = ::recv(m_socket, bytes.data(), bytes.size(), 0);
        if (got < 0)
            return std::nullopt;
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }

private:
    int m_socket = -1;
    int32_t m_port = 0;
};

// A port free at the time of asking.
inline int32_t freeUdpPort()
{
    UdpPeer probe;
    return probe.port();
}

inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// liblo's oscdump listening on a free port, its lines written to a file.
class OscDump {
public:
    explicit OscDump(const std::filesystem::path& folder)
    {
        if (!onPath("oscdump")) {
            m_why = "oscdump is not installed (package liblo-tools)";
            return;
        }
        std::filesystem::create_directories(folder);
        m_output = folder / ("oscdump-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".txt");
        m_port = freeUdpPort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string port = std::to_string(m_port);
        std::vector<char*> arguments {const_cast<char*>("oscdump"), const_cast<char*>("-L"),
            const_cast<char*>(port.c_str()), nullptr};
        if (posix_spawnp(&m_pid, "oscdump", &actions, nullptr, arguments.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid <= 0)
            m_why = "oscdump could not be started";
    }
    ~OscDump()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    OscDump(const OscDump&) = delete;
    OscDump& operator=(const OscDump&) = delete;

    bool available() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    int32_t port() const { return m_port; }

    // Sends probes until oscdump shows one (it may take a moment to bind).
    template <class Send>
    bool waitReady(Send sendProbe)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            sendProbe();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!lines().empty())
                return true;
        }
        return false;
    }

    // The lines printed so far, each without oscdump's leading time tag.
    std::vector<std::string> lines() const
    {
        std::ifstream file(m_output);
        std::vector<std::string> found;
        std::string line;
        while (std::getline(file, line)) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line.find('.') < space)
                found.push_back(line.substr(space + 1));
            else
                found.push_back(line);
        }
        return found;
    }
    // The full lines, time tags included.
    std::vector<std::string> rawLines() const
    {
        std::ifstream file(m_output);
        std::vector<std::string> found;
        std::string line;
        while (std::getline(file, line))
            found.push_back(line);
        return found;
    }

    // Waits until at least `count` lines arrived; answers the lines.
    std::vector<std::string> waitFor(std::size_t count) const
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::vector<std::string> found = lines();
            if (found.size() >= count)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines();
    }

private:
    inline static int s_count = 0;
    std::string m_why;
    std::filesystem::path m_output;
    int32_t m_port = 0;
    pid_t m_pid = 0;
};

}  // namespace tessarel::test
