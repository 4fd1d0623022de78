// score-notes FILE: every note and rest of a score file or an imported text,
// one a line, tab-separated: staff (from 1), voice on the staff (from 1),
// measure (from 1), onset in the measure and duration in quarter notes (0 for
// grace notes), written MIDI key or "rest", and the tie: "start", "stop",
// "both" or "-". Staves, then voices, then measures in order.

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string scoreNotesNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void scoreNotesLine(const tessarel::LMImage& image, int32_t voice, int32_t measure, const tessarel::MeasureInfo* info)
{
    using namespace tessarel;
    const int32_t code = image.routineCode();
    const float onset = info != nullptr ? info->realBeat(image.beatPos()) : image.beatPos();
    std::string key = "rest";
    std::string tie = "-";
    float duration = 0.0f;
    if (const auto* note = dynamic_cast<const LMNote*>(&image)) {
        key = std::to_string(note->keyNote());
        const bool starts = note->tiedTo() != nullptr;
        const bool stops = note->tiedFrom() != nullptr;
        tie = starts && stops ? "both" : starts ? "start" : stops ? "stop" : "-";
        duration = isAGraceNote(code) ? 0.0f : note->noteDuration();
    } else if (const auto* rest = dynamic_cast<const LMRest*>(&image)) {
        duration = rest->noteDuration();
    }
    std::cout << voice / 3 + 1 << '\t' << voice % 3 + 1 << '\t' << measure + 1 << '\t' << scoreNotesNumber(onset)
              << '\t' << scoreNotesNumber(duration) << '\t' << key << '\t' << tie << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    if (argc != 2) {
        std::cerr << "usage: score-notes FILE\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(argv[1], &error);
    if (!score) {
        std::cerr << error << "\n";
        return 1;
    }
    const MeasureMaster& store = score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t measure = 0; measure < store.measureCount(); ++measure) {
            const Measure* held = store.measureAt(voice, measure);
            if (held == nullptr)
                continue;
            const MeasureInfo* info = score->measureInfo(measure);
            for (const auto& image : held->noteList()) {
                if (!image || !isAnyNoteOrRest(image->routineCode()))
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList())
                        scoreNotesLine(*member, voice, measure, info);
                    continue;
                }
                scoreNotesLine(*image, voice, measure, info);
            }
        }
    }
    return 0;
}
