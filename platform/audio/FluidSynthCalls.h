#pragma once

// FluidSynth's functions as the samplers call them: looked up in the library
// on the first sampler instead of linked, since FluidSynth and what it brings
// (SDL, PulseAudio, JACK, libinstpatch, readline, GLib...) would cost every
// start of every tool, most of which never play. Included only by the sources
// that call FluidSynth.

#include <fluidsynth.h>

#include <string>

namespace tessarel {

#define TESSAREL_FLUIDSYNTH_CALLS(CALL) \
    CALL(new_fluid_settings) \
    CALL(delete_fluid_settings) \
    CALL(fluid_settings_setint) \
    CALL(fluid_settings_setnum) \
    CALL(fluid_settings_setstr) \
    CALL(fluid_set_log_function) \
    CALL(new_fluid_synth) \
    CALL(delete_fluid_synth) \
    CALL(fluid_synth_activate_key_tuning) \
    CALL(fluid_synth_activate_tuning) \
    CALL(fluid_synth_add_sfloader) \
    CALL(fluid_synth_cc) \
    CALL(fluid_synth_channel_pressure) \
    CALL(fluid_synth_get_active_voice_count) \
    CALL(fluid_synth_get_sfont_by_id) \
    CALL(fluid_synth_key_pressure) \
    CALL(fluid_synth_noteoff) \
    CALL(fluid_synth_noteon) \
    CALL(fluid_synth_pitch_bend) \
    CALL(fluid_synth_program_change) \
    CALL(fluid_synth_reverb_on) \
    CALL(fluid_synth_set_channel_type) \
    CALL(fluid_synth_sfload) \
    CALL(fluid_synth_sfunload) \
    CALL(fluid_synth_start) \
    CALL(fluid_synth_tune_notes) \
    CALL(fluid_synth_write_float) \
    CALL(new_fluid_sfloader) \
    CALL(delete_fluid_sfloader) \
    CALL(fluid_sfloader_get_data) \
    CALL(fluid_sfloader_set_data) \
    CALL(new_fluid_sfont) \
    CALL(delete_fluid_sfont) \
    CALL(fluid_sfont_get_data) \
    CALL(fluid_sfont_set_data) \
    CALL(fluid_sfont_get_name) \
    CALL(fluid_sfont_get_preset) \
    CALL(fluid_sfont_iteration_start) \
    CALL(fluid_sfont_iteration_next) \
    CALL(new_fluid_preset) \
    CALL(delete_fluid_preset) \
    CALL(fluid_preset_get_banknum) \
    CALL(fluid_preset_get_data) \
    CALL(fluid_preset_set_data) \
    CALL(fluid_preset_get_name) \
    CALL(fluid_preset_get_num)

struct FluidSynthCalls {
#define TESSAREL_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_FLUIDSYNTH_CALLS(TESSAREL_FLUIDSYNTH_MEMBER)
#undef TESSAREL_FLUIDSYNTH_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const FluidSynthCalls& shared();
};

}  // namespace tessarel
