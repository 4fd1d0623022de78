/*
 * Renders sound offline through the audio graph and the controller and measures the samples that
 * come out: pitch, onset times, meter levels and reverb tail. A test builds a SoundStage, loads
 * the bank into module 0, sends note and controller calls, then renders, since a call is heard
 * only in frames rendered after it. The onset test goes a longer way: a conductor plays a score to
 * a receiver that calls the same controller, while a tap on the graph collects the frames. The
 * tests skip when the bank is not on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "SoundMeasure.h"
#include "devices/DLSController.h"
#include "devices/OfflineRenderer.h"
#include "platform/QueuedPoster.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SamplerSynth.h"
#include "playback/ConductorClock.h"
#include "playback/RBConductor.h"
#include "playback/RBScore.h"

namespace tessarel {
namespace {
namespace sound_render_test {

constexpr const char* timGmBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double renderRate = 44100.0;

// The graph and the controller, module 0 on TimGM6mb.
struct SoundStage {
    AudioGraph graph {renderRate};
    // Holds a pointer to the graph, so it stays declared after it: members are destroyed in
    // reverse order, and the graph then outlives the controller.
    DLSController controller {&graph, nullptr};

    // Moves the graph on by this many seconds and returns interleaved stereo samples; callers that
    // drop the result just let time pass. Half a second gives 22050 frames, so 44100 floats; a
    // fraction of a frame is cut off.
    std::vector<float> render(double seconds)
    {
        std::vector<float> frames(2 * static_cast<std::size_t>(seconds * renderRate));
        graph.renderInterleaved(frames.data(), static_cast<int>(frames.size() / 2));
        return frames;
    }
};

// Equal temperament, twelve keys to the octave, from key 69 at 440 Hz. Fractions need no special
// case: 60.5 lies 8.5 keys below 69, which gives about 269.3 Hz.
double expectedHz(double pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

TEST(SoundRender, NotesSoundAtTheirExactPitch)
{
    if (!std::filesystem::exists(timGmBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    struct Case {
        int32_t key;
        float fraction;
    };
    SoundStage stage;
    ASSERT_TRUE(stage.controller.loadSoundFontAtPathInModule(timGmBank, 0));
    // TimGM6mb's piano is in tune within 0.1 % over its range (its reed
    // organ's A4 sample sounds an octave low).
    for (const int32_t patch : {1}) {
        // A lost fraction would show: even 0.3 of a key is about 1.7 % in frequency, against the
        // 0.5 % allowed below.
        for (const Case test : {Case {69, 0.0f}, Case {60, 0.5f}, Case {60, 0.3f}, Case {62, 0.75f}}) {
            stage.controller.changePatchInModule(patch, 1, 0);
            stage.controller.turnChannelNoteOnFracInModule(test.key, 100, 1, test.fraction, 0);
            const std::vector<float> left = test::sound::leftChannel(stage.render(1.0));
            stage.controller.turnChannelNoteOffFracInModule(test.key, 1, test.fraction, 0);
            stage.controller.allNotesOff();
            // The cases share one stage, so this second lets the released note fade before the
            // next one is measured.
            stage.render(1.0);
            const double measured = test::sound::fundamentalHz(left, 11025, 16384, renderRate);
            const double expected = expectedHz(test.key + test.fraction);
            EXPECT_NEAR(measured, expected, expected * 0.005) << "key " << test.key << " + " << test.fraction << " patch " << patch;
        }
    }
}

// Plays a score's notes on module 0 as the player would.
class ModuleReceiver : public RBConductor::Receiver {
public:
    explicit ModuleReceiver(DLSController& controller)
        : m_controller(controller)
    {
    }
    void realizeNote(const std::shared_ptr<RBNote>& note) override
    {
        if (note->noteType() == RBNote::noteOnType)
            m_controller.turnChannelNoteOnFracInModule(note->keyNum(), note->velocity(), 1, 0.0f, 0);
        else if (note->noteType() == RBNote::noteOffType)
            m_controller.turnChannelNoteOffFracInModule(note->keyNum(), 1, 0.0f, 0);
    }
    // The flag ends the render loop through its predicate. The test requires it afterwards, so a
    // render that returns for another reason fails.
    void stopPlayBack() override { stopped = true; }
    bool stopped = false;

private:
    DLSController& m_controller;
};

TEST(SoundRender, OfflineOnsetsFallWithinABlockOfTheirTimes)
{
    if (!std::filesystem::exists(timGmBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    SoundStage stage;
    ASSERT_TRUE(stage.controller.loadSoundFontAtPathInModule(timGmBank, 0));
    stage.controller.changePatchInModule(1, 1, 0);
    // No sampler reverb or chorus, so a note's end is silence.
    stage.controller.changeControllerInModule(91, 0, 1, 0);
    stage.controller.changeControllerInModule(93, 0, 1, 0);
    RenderedFramesClock clock(renderRate);
    QueuedPoster poster;
    auto receiver = std::make_shared<ModuleReceiver>(stage.controller);
    auto score = std::make_shared<RBScore>();
    auto part = std::make_shared<RBPart>();
    // At 60 beats a minute: notes at 0, 0.75, 1.5 and 2.6 s, each 0.3 s long.
    const std::vector<double> beats {0.0, 0.75, 1.5, 2.6};
    for (const double beat : beats) {
        auto on = std::make_shared<RBNote>(beat);
        on->setNoteType(RBNote::noteOnType);
        on->setKeyNum(69);
        on->setVelocity(100);
        // Each off comes at least 0.45 s before the next on, so key 69 never overlaps itself.
        auto off = std::make_shared<RBNote>(beat + 0.3);
        off->setNoteType(RBNote::noteOffType);
        off->setKeyNum(69);
        part->addNote(on);
        part->addNote(off);
    }
    score->addPart(part);
    score->buildNoteList();
    std::vector<float> interleaved;
    {
        RBConductor conductor(poster, clock);
        conductor.setScore(score);
        conductor.setPlayer(receiver);
        ASSERT_TRUE(conductor.startPerformance());
        // Catch the frames as they are rendered.
        struct Keep : AudioTap {
            std::vector<float>* into;
            void audioRendered(const float* samples, int frames) noexcept override
            {
                into->insert(into->end(), samples, samples + 2 * frames);
            }
        } keep;
        // Room for 5 s, 441000 floats, while the last note ends at 2.9 s. The tap's callback is
        // noexcept, so a failed allocation inside it would end the program; up to this size its
        // appends need none.
        interleaved.reserve(2 * static_cast<std::size_t>(5 * renderRate));
        keep.into = &interleaved;
        stage.graph.setTap(&keep);
        OfflineRenderer renderer(stage.graph, clock, poster);
        renderer.render(nullptr, [&receiver] { return receiver->stopped; }, 0.5, 10.0);
        // The tap is local to this block and the graph outlives it, so the graph has to let go of
        // it here.
        stage.graph.clearTap();
    }
    ASSERT_TRUE(receiver->stopped);
    const std::vector<float> left = test::sound::leftChannel(interleaved);
    // The threshold follows the samplers' gain (0.0005 at FluidSynth's own 0.2).
    const float threshold = 0.0005f * static_cast<float>(SamplerSynth::synthGain / 0.2);
    const std::vector<std::size_t> found = test::sound::onsets(left, threshold, 2205);
    ASSERT_EQ(found.size(), beats.size());
    // The first note sounds at once; each later one within a block after its
    // time, counted from the first (so the sample's own attack cancels out).
    for (std::size_t index = 1; index < beats.size(); ++index) {
        // Note 1 is due 0.75 * 44100 = 33075 frames after the first. It may come one frame early,
        // for rounding, or a block late.
        const double due = (beats[index] - beats[0]) * renderRate;
        const double heard = static_cast<double>(found[index]) - static_cast<double>(found[0]);
        EXPECT_GE(heard, due - 1.0) << "note " << index;
        EXPECT_LE(heard, due + AudioGraph::blockFrames) << "note " << index;
    }
    // A delay common to all the notes cancels out in the loop above; this bound catches it.
    EXPECT_LT(found[0], static_cast<std::size_t>(AudioGraph::blockFrames) * 2);
}

TEST(SoundRender, MetersFollowTheMasterMix)
{
    if (!std::filesystem::exists(timGmBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    SoundStage stage;
    ASSERT_TRUE(stage.controller.loadSoundFontAtPathInModule(timGmBank, 0));
    stage.render(0.1);
    EXPECT_LT(stage.graph.peakPowerDb(0), -90.0f);
    stage.controller.turnChannelNoteOnInModule(60, 120, 1, 0);
    stage.render(0.3);
    const float loud = stage.graph.averagePowerDb(0);
    EXPECT_GT(loud, -50.0f);
    EXPECT_GE(stage.graph.peakPowerDb(1), stage.graph.averagePowerDb(1));
    // Bus 0 at half gain: the level falls by about 6 dB.
    stage.graph.setBusGain(0, 0.5f);
    stage.render(2.0);
    stage.controller.allNotesOff();
    stage.render(3.0);
    // Halving the gain accounts for about 6 dB (20 * log10(0.5)). The rest of the drop comes from
    // allNotesOff and the three seconds rendered after it.
    EXPECT_LT(stage.graph.averagePowerDb(0), loud - 20.0f);
}

TEST(SoundRender, ReverbUnitAddsATailInItsMode)
{
    if (!std::filesystem::exists(timGmBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    // The tail after a short note, with the reverb unit in the path and out.
    auto tailEnergy = [](bool simple) {
        SoundStage stage;
        stage.controller.loadSoundFontAtPathInModule(timGmBank, 0);
        stage.controller.applyStoredReverbSettings(!simple, 5, 80);
        stage.controller.changePatchInModule(20, 1, 0);
        stage.controller.changeControllerInModule(91, 0, 1, 0);  // no sampler reverb send
        stage.controller.turnChannelNoteOnInModule(69, 110, 1, 0);
        stage.render(0.2);
        stage.controller.turnChannelNoteOffInModule(69, 1, 0);
        // Dropped, to keep the first 0.4 s of the note's own release out of the sum.
        stage.render(0.4);
        const std::vector<float> tail = stage.render(0.5);
        double energy = 0.0;
        for (const float sample : tail)
            energy += static_cast<double>(sample) * sample;
        return energy;
    };
    // Comparing the two runs as a ratio makes the bank's own loudness irrelevant; ten times the
    // energy is 10 dB.
    EXPECT_GT(tailEnergy(false), 10.0 * tailEnergy(true));
}

}  // namespace sound_render_test
}  // namespace
}  // namespace tessarel
