// Fuzz target: a Standard MIDI File opened in the MIDI recorder, quantized and
// transferred into a new score of two staves. Whatever the file holds (times
// days apart, meters of no beats, tempos of 0), the transfer ends, within the
// measures a take may fill.

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "model/measures/MeasureMaster.h"
#include "playback/MidiRecorderPanel.h"
#include "settings/SetupController.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    MidiRecorderPanel recorder(nullptr, nullptr, {});
    if (!recorder.openMidiData(std::span<const std::uint8_t>(data, size)))
        return 0;
    recorder.finishReadMidi();
    recorder.controls().inferDynamics = true;
    // Track 1 splits between the two staves; track 2 names a staff the score lacks.
    recorder.controls().tracks[0].secondStaff = "2";
    recorder.controls().tracks[1].staff = "9";
    recorder.doQuantization();

    Controller controller;
    ScoreView score(&controller);
    SetupController dialog;
    dialog.setPages(1);
    dialog.setSystemsPerPage(2);
    dialog.setStavesPerSystem(2);
    dialog.setMeasuresPerSystem(4);
    score.initVars();
    score.createAllPages(dialog);
    Chooser chooser;
    RecorderTransfer transfer(recorder, score, chooser, controller.formatter());
    const int32_t last = transfer.transferToScore();
    if (last > 5000 + 4 * 64 * 4 || score.measureMaster().measureCount() > 20000)
        std::abort();
    return 0;
}
