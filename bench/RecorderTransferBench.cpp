// The MIDI recorder's last step at size: a two-track Standard MIDI File of
// 5,000 notes (2,500 a track, eighths and quarters played a little off the
// grid) opened in the recorder, quantized and transferred into a new score of
// two staves, rests filled and every page formatted. The goal is under 2 s.
// Then a dense take, takes of four tracks over 250 to 2,000 measures, and keys
// held for the whole of a long take.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <malloc.h>
#include <memory>
#include <string_view>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "playback/MidiRecorderPanel.h"
#include "platform/SystemLog.h"
#include "settings/SetupController.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendQuantity(Bytes& out, std::uint32_t value)
{
    std::uint8_t bytes[5];
    int count = 0;
    bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0)
        bytes[count++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (count > 0)
        out.push_back(bytes[--count]);
}

void appendTrack(Bytes& file, const Bytes& events)
{
    Bytes body = events;
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<std::uint8_t>(length >> shift));
    file.insert(file.end(), body.begin(), body.end());
}

// 480 ticks a quarter; each note starts up to 20 ticks off its beat and lasts
// a little less than its value.
Bytes recorderBenchFile(int notesPerTrack)
{
    Bytes file {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0};
    appendTrack(file, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    for (int track = 0; track < 2; ++track) {
        Bytes events;
        std::uint32_t now = 0;
        std::uint32_t beat = 0;
        for (int k = 0; k < notesPerTrack; ++k) {
            const std::uint32_t value = (k + track) % 3 == 0 ? 480 : 240;
            const std::uint32_t start = beat + static_cast<std::uint32_t>((k * 7) % 21);
            const auto key = static_cast<std::uint8_t>((track == 0 ? 60 : 43) + (k * 5) % 12);
            appendQuantity(events, start - now);
            events.insert(events.end(), {0x90, key, static_cast<std::uint8_t>(60 + (k * 11) % 50)});
            appendQuantity(events, value - 30);
            events.insert(events.end(), {0x80, key, 0});
            now = start + value - 30;
            beat += value;
        }
        appendTrack(file, events);
    }
    return file;
}

// The quantized take transferred into a new score of one page of four
// systems of `staves` staves (treble, then bass); the score's end is not timed.
void transferInto(tessarel::MidiRecorderPanel& recorder, int staves, benchmark::State& state)
{
    tessarel::Controller controller;
    auto score = std::make_unique<tessarel::ScoreView>(&controller);
    tessarel::SetupController dialog;
    dialog.setPages(1);
    dialog.setSystemsPerPage(4);
    dialog.setStavesPerSystem(staves);
    dialog.setMeasuresPerSystem(4);
    for (int staff = 0; staff < staves; ++staff)
        dialog.setClef(staff, staff == 0 ? 10 : 11);
    score->initVars();
    score->createAllPages(dialog);
    tessarel::Chooser chooser;
    tessarel::RecorderTransfer transfer(recorder, *score, chooser, controller.formatter());
    benchmark::DoNotOptimize(transfer.transferToScore());
    state.PauseTiming();
    score.reset();
    state.ResumeTiming();
}

void BM_RecorderOpenQuantizeTransfer5000Notes(benchmark::State& state)
{
    const Bytes file = recorderBenchFile(2500);
    for (auto _ : state) {
        tessarel::MidiRecorderPanel recorder(nullptr, nullptr, {});
        recorder.openMidiData(file);
        recorder.finishReadMidi();
        recorder.doQuantization();
        transferInto(recorder, 2, state);
    }
}
BENCHMARK(BM_RecorderOpenQuantizeTransfer5000Notes)->Unit(benchmark::kMillisecond);

// A dense take: a format-0 file of n notes that all start together (keys 0 to
// 127 in turn, so most notes double one already struck) opened, quantized and
// transferred into one staff. Once the chord grew a head a note and the
// quantizer searched a note-off a note, this grew faster than n squared; now
// each key is one head and the file reads and quantizes in n log n.
Bytes recorderDenseFile(int notes)
{
    Bytes events {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    for (int k = 0; k < notes; ++k)
        events.insert(events.end(), {0x00, 0x90, static_cast<std::uint8_t>(k % 128), 80});
    appendQuantity(events, 480);
    for (int k = 0; k < notes; ++k)
        events.insert(events.end(), {static_cast<std::uint8_t>(k == 0 ? 0x80 : 0x00), static_cast<std::uint8_t>(k % 128), 0});
    Bytes file {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    appendTrack(file, events);
    return file;
}

void BM_RecorderDenseTake(benchmark::State& state)
{
    // The recorder's trace lines and the transfer's note of the doublings.
    tessarel::setSystemLogSink([](std::string_view) {});
    const Bytes file = recorderDenseFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tessarel::MidiRecorderPanel recorder(nullptr, nullptr, {});
        recorder.openMidiData(file);
        recorder.finishReadMidi();
        recorder.doQuantization();
        transferInto(recorder, 1, state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecorderDenseTake)->Arg(12500)->Arg(50000)->Arg(400000)->Unit(benchmark::kMillisecond)->Complexity();

// The shape of takes that once lost whole runs of measures: four tracks of a
// quarter note on every beat of n measures of 4/4, the tempo changing twenty
// times over the take, transferred into four staves. The transfer grows the
// score for the whole take before the first note goes in; its time should
// grow linearly with the measures.
Bytes recorderShapeFile(int tracks, int measures, int tempi)
{
    Bytes file {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks + 1), 0x01, 0xE0};
    Bytes conductor {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8};
    std::uint32_t now = 0;
    for (int change = 0; change < tempi; ++change) {
        const auto at = static_cast<std::uint32_t>(measures * 4 * change / tempi) * 480u;
        const std::uint32_t micros = 500000u + 10000u * static_cast<std::uint32_t>(change % 7);
        appendQuantity(conductor, at - now);
        conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                                              static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)});
        now = at;
    }
    appendTrack(file, conductor);
    for (int track = 0; track < tracks; ++track) {
        Bytes events;
        for (int beat = 0; beat < 4 * measures; ++beat) {
            const auto key = static_cast<std::uint8_t>(40 + 12 * track + (beat * 5) % 12);
            const auto channel = static_cast<std::uint8_t>(track);
            events.insert(events.end(), {0x00, static_cast<std::uint8_t>(0x90 | channel), key, 80});
            appendQuantity(events, 480);
            events.insert(events.end(), {static_cast<std::uint8_t>(0x80 | channel), key, 0});
        }
        appendTrack(file, events);
    }
    return file;
}

void BM_RecorderTransferMeasures(benchmark::State& state)
{
    tessarel::setSystemLogSink([](std::string_view) {});
    const Bytes file = recorderShapeFile(4, static_cast<int>(state.range(0)), 20);
    for (auto _ : state) {
        tessarel::MidiRecorderPanel recorder(nullptr, nullptr, {});
        recorder.openMidiData(file);
        recorder.finishReadMidi();
        recorder.doQuantization();
        transferInto(recorder, 4, state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecorderTransferMeasures)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The shape of a fuzz target's 732-byte file: three keys struck at once and
// held for n measures of 4/4, tied across every barline, transferred into two
// staves. Every system the take reaches keeps its spacing for the undo step;
// finding the lines that end in a system walked the whole score once a
// system, quadratic in the measures, and each kept area was looked for in a
// list of all kept before it. Release, 1,250 / 2,500 / 5,000 measures: 42 /
// 138 / 513 ms before, 19 / 46 / 117 ms with one walk and a table (the file
// itself: 0.65 s before, 0.19 s; 10-12 s before, 4.2 s in the sanitizer
// build). MB is the heap the filled score and its undo step hold (57 MB at
// 5,000 measures, linear, unchanged).
Bytes recorderHeldKeysFile(int measures)
{
    Bytes events {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    for (const std::uint8_t key : {60, 64, 67})
        events.insert(events.end(), {0x00, 0x90, key, 80});
    appendQuantity(events, static_cast<std::uint32_t>(measures) * 4u * 480u - 240u);
    for (const std::uint8_t key : {60, 64, 67})
        events.insert(events.end(), {0x80, key, 0, 0x00});
    events.pop_back();
    Bytes file {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    appendTrack(file, events);
    return file;
}

void BM_RecorderHeldKeysTake(benchmark::State& state)
{
    tessarel::setSystemLogSink([](std::string_view) {});
    const Bytes file = recorderHeldKeysFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tessarel::MidiRecorderPanel recorder(nullptr, nullptr, {});
        recorder.openMidiData(file);
        recorder.finishReadMidi();
        recorder.controls().tracks[0].secondStaff = "2";
        recorder.doQuantization();
        tessarel::Controller controller;
        const std::size_t before = mallinfo2().uordblks;
        auto score = std::make_unique<tessarel::ScoreView>(&controller);
        tessarel::SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(2);
        dialog.setStavesPerSystem(2);
        dialog.setMeasuresPerSystem(4);
        score->initVars();
        score->createAllPages(dialog);
        tessarel::Chooser chooser;
        tessarel::RecorderTransfer transfer(recorder, *score, chooser, controller.formatter());
        benchmark::DoNotOptimize(transfer.transferToScore());
        state.PauseTiming();
        state.counters["MB"] = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        score.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecorderHeldKeysTake)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
