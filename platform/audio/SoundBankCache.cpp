/*
 * Lets several FluidSynths play one loaded copy of a bank. Serving a synth gives it a loader that
 * asks the shared core for the bank, which a silent synth reads under a mutex, and returns a small
 * view that forwards names, presets and notes to it. Views and prefetched entries own the bank by
 * shared pointer, while the core's path table only watches it, so the last owner to go unloads it.
 * Each bank owns the core in turn, so the silent synth outlasts its banks even when the cache
 * object goes first.
 */
#include "platform/audio/SoundBankCache.h"

#include "platform/audio/FluidSynthCalls.h"

#include <climits>
#include <map>
#include <mutex>
#include <vector>

namespace tessarel {

namespace {

const FluidSynthCalls& fluid()
{
    return FluidSynthCalls::shared();
}

// The note id the views' voices carry. FluidSynth releases an earlier voice
// of the same key on a new note-on only when its id differs from the counter
// of note ids, which never reaches this one.
constexpr unsigned int bankViewNoteId = UINT_MAX;

}  // namespace

// One bank file, loaded into the cache's own silent synth.
struct SoundBankShared {
    std::shared_ptr<SoundBankCache::Core> core;
    int id = -1;
    fluid_sfont_t* sfont = nullptr;
    ~SoundBankShared();
};

// The mutex guards the fields below it. It is not recursive, so no bank may lose its last owner
// while it is held: the bank's destructor takes it too.
struct SoundBankCache::Core {
    mutable std::mutex mutex;
    // The synth that reads and owns the shared banks; it never renders. Made
    // at the first load, so a cache that loads nothing costs nothing.
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* loader = nullptr;
    // Keyed by the path as given, so two spellings of one file are two banks. An entry whose bank
    // is gone stays until a new load of that path replaces it.
    std::map<std::string, std::weak_ptr<SoundBankShared>> banks;
    // Banks read ahead; the cache lets them go when it goes.
    std::vector<std::shared_ptr<SoundBankShared>> kept;
    int64_t loads = 0;

    ~Core()
    {
        // Every bank holds the core, so none is left by now. The synth uses the settings and goes
        // before them.
        if (loader != nullptr)
            fluid().delete_fluid_synth(loader);
        if (settings != nullptr)
            fluid().delete_fluid_settings(settings);
    }

    // Returns the live bank for a path or reads it, null on failure. The lock spans the read, so
    // two samplers asking for the same path at once cause one read: the second waits and finds the
    // entry. A failed read leaves no entry, and the next request tries again.
    static std::shared_ptr<SoundBankShared> bank(const std::shared_ptr<Core>& core, const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(core->mutex);
        if (const auto found = core->banks.find(path); found != core->banks.end())
            if (std::shared_ptr<SoundBankShared> held = found->second.lock())
                return held;
        if (core->loader == nullptr) {
            if (!fluid().error.empty())
                return nullptr;
            core->settings = fluid().new_fluid_settings();
            fluid().fluid_settings_setint(core->settings, "synth.cpu-cores", 1);
            fluid().fluid_settings_setint(core->settings, "synth.polyphony", 1);
            fluid().fluid_settings_setint(core->settings, "synth.midi-channels", 16);
            core->loader = fluid().new_fluid_synth(core->settings);
            if (core->loader == nullptr)
                return nullptr;
        }
        const int id = fluid().fluid_synth_sfload(core->loader, path.c_str(), 0);
        if (id == FLUID_FAILED)
            return nullptr;
        ++core->loads;
        auto shared = std::make_shared<SoundBankShared>();
        shared->core = core;
        shared->id = id;
        shared->sfont = fluid().fluid_synth_get_sfont_by_id(core->loader, id);
        core->banks[path] = shared;
        return shared;
    }
};

SoundBankShared::~SoundBankShared()
{
    // The core member is released only after this body, so the mutex still exists when the guard
    // unlocks it.
    const std::lock_guard<std::mutex> lock(core->mutex);
    // FluidSynth frees the bank once no voice of any synth uses its samples.
    fluid().fluid_synth_sfunload(core->loader, id, 0);
}

namespace {

// A sampler's view of a shared bank: presets of its own over the shared ones.
struct SoundBankView {
    std::shared_ptr<SoundBankShared> shared;
    std::map<fluid_preset_t*, fluid_preset_t*> presets;
    fluid_sfont_t* sfont = nullptr;
};

SoundBankView* bankViewOf(fluid_sfont_t* sfont)
{
    return static_cast<SoundBankView*>(fluid().fluid_sfont_get_data(sfont));
}

fluid_preset_t* bankViewSharedPreset(fluid_preset_t* preset)
{
    return static_cast<fluid_preset_t*>(fluid().fluid_preset_get_data(preset));
}

const char* bankViewPresetName(fluid_preset_t* preset)
{
    return fluid().fluid_preset_get_name(bankViewSharedPreset(preset));
}

int bankViewPresetBank(fluid_preset_t* preset)
{
    return fluid().fluid_preset_get_banknum(bankViewSharedPreset(preset));
}

int bankViewPresetNumber(fluid_preset_t* preset)
{
    return fluid().fluid_preset_get_num(bankViewSharedPreset(preset));
}

int bankViewNoteOn(fluid_preset_t* preset, fluid_synth_t* synth, int channel, int key, int velocity)
{
    // The shared preset makes the voices in the synth that plays the note.
    return fluid().fluid_synth_start(synth, bankViewNoteId, bankViewSharedPreset(preset), 0, channel, key, velocity);
}

// The view frees its presets with itself.
void bankViewPresetFree(fluid_preset_t*) {}

fluid_preset_t* bankViewPresetFor(SoundBankView& view, fluid_preset_t* shared)
{
    if (shared == nullptr)
        return nullptr;
    // The first request inserts a null slot that the reference then fills, and later requests for
    // the same shared preset get the same pointer back. If creation fails the slot stays null and
    // the next request tries again.
    fluid_preset_t*& own = view.presets[shared];
    if (own == nullptr) {
        own = fluid().new_fluid_preset(view.sfont, bankViewPresetName, bankViewPresetBank, bankViewPresetNumber,
            bankViewNoteOn, bankViewPresetFree);
        if (own != nullptr)
            fluid().fluid_preset_set_data(own, shared);
    }
    return own;
}

const char* bankViewName(fluid_sfont_t* sfont)
{
    return fluid().fluid_sfont_get_name(bankViewOf(sfont)->shared->sfont);
}

fluid_preset_t* bankViewPreset(fluid_sfont_t* sfont, int bank, int program)
{
    SoundBankView& view = *bankViewOf(sfont);
    return bankViewPresetFor(view, fluid().fluid_sfont_get_preset(view.shared->sfont, bank, program));
}

void bankViewIterationStart(fluid_sfont_t* sfont)
{
    fluid().fluid_sfont_iteration_start(bankViewOf(sfont)->shared->sfont);
}

fluid_preset_t* bankViewIterationNext(fluid_sfont_t* sfont)
{
    SoundBankView& view = *bankViewOf(sfont);
    return bankViewPresetFor(view, fluid().fluid_sfont_iteration_next(view.shared->sfont));
}

// The presets go first, while the view still lists them. Deleting the view may then drop the
// bank's last owner, which takes the core's mutex and unloads the bank.
int bankViewFree(fluid_sfont_t* sfont)
{
    SoundBankView* view = bankViewOf(sfont);
    for (const auto& [shared, own] : view->presets)
        fluid().delete_fluid_preset(own);
    delete view;
    fluid().delete_fluid_sfont(sfont);
    return FLUID_OK;
}

fluid_sfont_t* bankViewLoad(fluid_sfloader_t* loader, const char* filename)
{
    const auto& core = *static_cast<std::shared_ptr<SoundBankCache::Core>*>(fluid().fluid_sfloader_get_data(loader));
    std::shared_ptr<SoundBankShared> shared = SoundBankCache::Core::bank(core, filename);
    // Null sends FluidSynth on to its next loader.
    if (!shared || shared->sfont == nullptr)
        return nullptr;
    fluid_sfont_t* sfont =
        fluid().new_fluid_sfont(bankViewName, bankViewPreset, bankViewIterationStart, bankViewIterationNext, bankViewFree);
    if (sfont == nullptr)
        return nullptr;
    auto* view = new SoundBankView {std::move(shared), {}, sfont};
    fluid().fluid_sfont_set_data(sfont, view);
    return sfont;
}

void bankViewLoaderFree(fluid_sfloader_t* loader)
{
    delete static_cast<std::shared_ptr<SoundBankCache::Core>*>(fluid().fluid_sfloader_get_data(loader));
    fluid().delete_fluid_sfloader(loader);
}

}  // namespace

SoundBankCache::SoundBankCache()
    : m_core(std::make_shared<Core>())
{
}

SoundBankCache::~SoundBankCache()
{
    if (m_prefetch.joinable())
        m_prefetch.join();
    // Kept banks hold the core and the core holds them, a cycle that this swap breaks. The list is
    // declared outside the locked block so that the banks are released after the unlock, since
    // their destructors lock the same mutex.
    std::vector<std::shared_ptr<SoundBankShared>> kept;
    {
        const std::lock_guard<std::mutex> lock(m_core->mutex);
        kept.swap(m_core->kept);
    }
}

void SoundBankCache::prefetch(const std::string& path)
{
    // Assigning to a thread that is still joinable ends the program, so a second prefetch waits
    // for the first.
    if (m_prefetch.joinable())
        m_prefetch.join();
    m_prefetch = std::thread([core = m_core, path] {
        std::shared_ptr<SoundBankShared> bank = Core::bank(core, path);
        if (!bank)
            return;
        const std::lock_guard<std::mutex> lock(core->mutex);
        core->kept.push_back(std::move(bank));
    });
}

void SoundBankCache::serve(fluid_synth_t* synth)
{
    if (synth == nullptr)
        return;
    fluid_sfloader_t* loader = fluid().new_fluid_sfloader(bankViewLoad, bankViewLoaderFree);
    if (loader == nullptr)
        return;
    // The loader owns this heap copy until bankViewLoaderFree deletes it, so the core is still
    // there for a synth that outlives the cache object.
    fluid().fluid_sfloader_set_data(loader, new std::shared_ptr<Core>(m_core));
    // Added loaders are asked before the synth's own.
    fluid().fluid_synth_add_sfloader(synth, loader);
}

int64_t SoundBankCache::loadCount() const
{
    const std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->loads;
}

int32_t SoundBankCache::heldCount() const
{
    const std::lock_guard<std::mutex> lock(m_core->mutex);
    int32_t held = 0;
    for (const auto& [path, bank] : m_core->banks)
        if (!bank.expired())
            ++held;
    return held;
}

}  // namespace tessarel
