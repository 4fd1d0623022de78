#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct _fluid_synth_t;

namespace tessarel {

// The sound banks a group of FluidSynth samplers plays, each file read once
// and shared by every sampler that plays it. A SoundFont of 150 MB read by six
// samplers costs six times the memory and the time of one; read here, it
// costs one.
//
// FluidSynth keeps per-synth state in a loaded SoundFont (its id, its count
// of users), so one loaded bank cannot simply be added to several synths.
// Each sampler gets a view of its own instead: a SoundFont whose presets hand
// their notes to the shared bank's presets, and whose samples are the shared
// bank's. The view is what the sampler's synth loads, frees and counts; the
// shared bank stays while a view of it does (FluidSynth itself frees it once
// no voice uses its samples any more).
//
// Thread-safe: samplers load from any control thread.
class SoundBankCache {
public:
    SoundBankCache();
    ~SoundBankCache();
    SoundBankCache(const SoundBankCache&) = delete;
    SoundBankCache& operator=(const SoundBankCache&) = delete;

    // Makes the synth load its banks through the cache: a file it loads is
    // read only when no sampler of the cache holds it already.
    void serve(_fluid_synth_t* synth);
    // Starts reading a bank on a thread of its own and holds it while the
    // cache lives, so that the first note that needs it does not wait for
    // the file. A sampler that needs it meanwhile waits for that read.
    void prefetch(const std::string& path);
    // Bank files read so far (a bank read again after every sampler let it go counts again).
    int64_t loadCount() const;
    // Banks held now.
    int32_t heldCount() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
    std::thread m_prefetch;
};

}  // namespace tessarel
