#include "platform/midi/JackServerProbe.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace tessarel {

namespace {

// Probes running now: libjack's lines during one are about the probe.
std::atomic<int> jackProbesRunning {0};

// As libjack's own writers do (errors on standard error, notes on standard
// output), except while a probe runs.
void jackServerProbeError(const char* line)
{
    if (jackProbesRunning.load() == 0 && line != nullptr)
        std::fprintf(stderr, "%s\n", line);
}

void jackServerProbeInfo(const char* line)
{
    if (jackProbesRunning.load() == 0 && line != nullptr)
        std::fprintf(stdout, "%s\n", line);
}

}  // namespace

bool JackServerProbe::serverAnswers(const std::string& clientName)
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        jack_set_error_function(&jackServerProbeError);
        jack_set_info_function(&jackServerProbeInfo);
    });
    ++jackProbesRunning;
    jack_status_t status {};
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client != nullptr)
        jack_client_close(client);
    --jackProbesRunning;
    return client != nullptr;
}

}  // namespace tessarel
