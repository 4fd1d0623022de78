#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace tessarel {

class AudioGraph;
class DLSController;
class Player;
class Preferences;
class TimerService;

// The program's sound output for its whole run: the audio graph with its six
// sampler modules, their controller, and the device the graph plays on. A
// machine without a sound device gets an output that renders the graph at the
// real-time pace and drops the frames, so playback, the meters and recording
// behave as with one; the log says why no device opened. Main thread.
class ProgramSound {
public:
    // The graph's rate when no device gives one.
    static constexpr double defaultSampleRate = 44100.0;

    // The timers end timed notes; they outlive the sound. `backend` is the
    // device to try (any: JACK, then PulseAudio, then ALSA).
    explicit ProgramSound(TimerService& timers, AudioOutput::Backend backend = AudioOutput::Backend::any);
    ~ProgramSound();
    ProgramSound(const ProgramSound&) = delete;
    ProgramSound& operator=(const ProgramSound&) = delete;

    AudioGraph& graph() { return *m_graph; }
    DLSController& dlsController() { return *m_dlsController; }
    AudioOutput& output() { return *m_output; }
    // Whether frames reach a sound device ("JACK", "PulseAudio", "ALSA"),
    // and why not when they do not.
    bool hasDevice() const;
    std::string backendName() const { return m_output->backendName(); }
    const std::string& outputProblem() const { return m_outputProblem; }

    // The reverb the user chose, once the preferences are read: the graph is
    // built before them, on the samplers' own reverb, type 0 and mix 0.
    void applyPreferences(const Preferences& preferences);
    // The player's notes sound on the sampler modules, its timed notes end
    // on the timers, and its sound files play on the master mixer. It records
    // what the graph plays only on a sound device: without one nothing plays
    // the score in time, and a recording says so instead of writing a file.
    void attach(Player& player);
    // Reads the system bank ahead on a thread of its own (once the first
    // window shows), so that the first note played does not wait for it.
    void prefetchBanks();
    // The player no longer reaches the modules (before the sound goes).
    void detach(Player& player);
    // The player's chain staves sound on the instrument chains made so far
    // (the chains load their plugins on first use, not with the program).
    void attachChains(Player& player);

private:
    // The graph and its modules at a rate (made again for a device of
    // another rate).
    void makeGraph(double sampleRate);

    TimerService& m_timers;
    std::unique_ptr<AudioGraph> m_graph;
    std::unique_ptr<DLSController> m_dlsController;
    std::unique_ptr<AudioOutput> m_output;
    std::string m_outputProblem;
};

}  // namespace tessarel
