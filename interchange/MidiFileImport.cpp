/*
 * Builds a new score from a MIDI file by way of the recorder. The recorder opens and quantizes the
 * file, a scan of the quantized take finds how many staves are needed and how high each track
 * lies, and those answers shape an empty score that the transfer then fills. The order is fixed,
 * since each stage reads what the one before left in the recorder or the score. A result without a
 * score means failure, while a problem text may also come along with a finished score.
 */
#include "interchange/MidiFileImport.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

constexpr int32_t midiFileImportTracks = 16;
constexpr float midiFileImportMiddleC = 60.0f;
constexpr int32_t midiFileImportTrebleClef = 10;
constexpr int32_t midiFileImportBassClef = 11;

}  // namespace

bool MidiFileImport::isMidiPath(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the unsigned parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi";
}

MidiFileImport::Result MidiFileImport::read(const std::filesystem::path& path, ProgramServices& controller, float grid)
{
    Result result;
    MidiRecorderPanel recorder(nullptr, nullptr, {});
    if (!recorder.openMidiFile(path.string())) {
        result.problem = "the file cannot be read";
        return result;
    }
    if (recorder.midiFileReader() != nullptr)
        result.problem = recorder.midiFileReader()->problem();
    recorder.finishReadMidi();
    recorder.setQuantizeValue(grid);
    recorder.doQuantization();

    // As many staves as the last track that holds notes.
    const std::shared_ptr<RBScore> take = recorder.quantizedScore();
    int32_t staves = 0;
    std::vector<float> meanKeys(midiFileImportTracks + 1, midiFileImportMiddleC);
    // Track 0 is passed over, so track 1 becomes staff 0. Silent tracks in between still take a
    // staff: notes in tracks 1 and 3 alone give three staves, the middle one keeping the preset
    // mean of 60 and so a treble clef.
    for (std::size_t track = 1;
         take != nullptr && track <= midiFileImportTracks && track < take->partCount(); ++track) {
        double sum = 0.0;
        int32_t count = 0;
        for (const auto& note : take->parts()[track]->notes()) {
            if (note->noteType() == RBNote::noteOnType) {
                sum += note->keyNum();
                ++count;
            }
        }
        if (count > 0) {
            staves = static_cast<int32_t>(track);
            meanKeys[track] = static_cast<float>(sum / count);
        }
    }
    if (staves == 0) {
        result.problem = "the file holds no notes";
        return result;
    }
    auto score = std::make_unique<ScoreView>(&controller);
    SetupController dialog;
    dialog.setPages(1);
    // Three staves give two systems a page; from nine staves on the division yields 0, which is
    // lifted to 1.
    dialog.setSystemsPerPage(std::max(1, 8 / staves));
    dialog.setStavesPerSystem(staves);
    dialog.setMeasuresPerSystem(4);
    dialog.setMeter(4, 4);
    for (int32_t staff = 0; staff < staves; ++staff)
        dialog.setClef(staff, meanKeys[static_cast<std::size_t>(staff) + 1] < midiFileImportMiddleC
                ? midiFileImportBassClef
                : midiFileImportTrebleClef);
    score->initVars();
    score->createAllPages(dialog);

    Chooser chooser;
    RecorderTransfer transfer(recorder, *score, chooser, controller.formatter());
    result.lastMeasure = transfer.transferToScore();
    if (!transfer.problem().empty())
        result.problem = transfer.problem();
    // The new score is dropped here, but lastMeasure and the problem are already in the result.
    if (transfer.refused())
        return result;
    result.tracks = staves;
    result.leftOut = transfer.leftOut();
    result.score = std::move(score);
    return result;
}

}  // namespace tessarel
