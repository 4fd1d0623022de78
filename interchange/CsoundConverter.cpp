/*
 * Turns a score into Csound score text by appending to the caller's string. parseScore writes the
 * header, then walks voices, measures and objects and passes each sounding note to
 * buildNoteMessageAt, which gets its pitch field from convertToPch. The methods share no state;
 * everything travels through the arguments. Statements come out voice by voice and not in time
 * order, which Csound accepts because it sorts a score by time itself.
 */
#include "interchange/CsoundConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// Quarter-note times as the score counts them: five decimals.
double csoundRoundFive(double value)
{
    // Removes the noise of summed float durations: 1.0000001 becomes 1.0 and 0.333333 becomes
    // 0.33333.
    return std::round(value * 100000.0) / 100000.0;
}

}  // namespace

void CsoundConverter::setHeader(std::string& text, std::string_view name)
{
    std::string oneLine(name);
    std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    text += ";**** Conversion From Tessarel Pro file: ";
    text += oneLine;
    text += "\n\nf1\t0\t1024\t10\t1\t;SINE WAVE\n\n;************* SCORE *************\n\n";
}

double CsoundConverter::convertToPch(double midi)
{
    // Infinite, NaN and negative numbers count as MIDI 0, which gives 3.00. With the upper limit
    // below, this keeps the integer cast defined.
    if (!std::isfinite(midi) || midi < 0.0)
        midi = 0.0;
    midi = std::min(midi, 1.0e6);
    const auto key = static_cast<int64_t>(midi);
    const double fraction = midi - static_cast<double>(key);
    // The octave stands before the point, the pitch class and its fraction in hundredths after it.
    // For 61.5 the key is 61: 61 / 12 + 3 is 8, 61 % 12 is 1, and (0.5 + 1) / 100 adds 0.015,
    // giving 8.015.
    return static_cast<double>(key / 12 + 3) + (fraction + static_cast<double>(key % 12)) / 100.0;
}

void CsoundConverter::buildNoteMessageAt(
    std::string& text, const LMNote& note, int32_t instrument, int32_t transposition, double start)
{
    // The pitch is counted in hundredths of a semitone, so the transposition is scaled to match
    // before dividing: 6050 moved by 2 semitones gives 6250, thus 62.5.
    const double midi = (static_cast<double>(note.antescofoPitch()) + transposition * 100.0) / 100.0;
    // Velocity is scaled linearly so that 127 gives 10000; 64 gives 5039.4 in the printed line.
    const auto amplitude = static_cast<float>(static_cast<double>(note.velocity()) * 10000.0 / 127.0);
    char line[160];
    const int length = std::snprintf(line, sizeof line, "i%d\t%.3f\t%.3f\t%.1f\t%.4f\t\n", instrument, start,
        static_cast<double>(note.fullDuration()), static_cast<double>(amplitude), convertToPch(midi));
    // snprintf reports the length the whole text would have needed, so the count is limited to
    // what the buffer really holds. A negative result, an encoding error, appends nothing.
    if (length > 0)
        text.append(line, static_cast<std::size_t>(std::min<int>(length, static_cast<int>(sizeof line) - 1)));
}

void CsoundConverter::parseScore(std::string& text, const ScoreView& score)
{
    setHeader(text, score.scoreName());
    const MeasureMaster& store = score.measureMaster();
    const auto sounds = [](const LMNote& note) {
        // The chain's first note sounds for the whole chain.
        return isAnyNote(note.routineCode()) && !note.isMuted() && note.tiedFrom() == nullptr && !note.endsTie();
    };
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (!score.voiceContainsNotes(voice))
            continue;
        const int32_t staff = voice / ScoreView::voicesPerStaff;
        const int32_t instrument = staff + 1;
        const int32_t transposition = StaffRouting::playbackTransAt(score, staff);
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
                if (!image || !isAnyNote(image->routineCode()))
                    continue;
                const auto* note = dynamic_cast<const LMNote*>(image.get());
                if (note == nullptr)
                    continue;
                const double start = csoundRoundFive(score.calcDurFromToInScore(0, 0.0f, m, image->beatPos()));
                // A chord is an LMNote too, so it is singled out first and written through its
                // members. Each member is tested by itself: a chord with one tied-over tone writes
                // just the others, all at the same start.
                if (const auto* chord = dynamic_cast<const LMChord*>(note)) {
                    for (const std::shared_ptr<LMNote>& member : chord->noteList())
                        if (member && sounds(*member))
                            buildNoteMessageAt(text, *member, instrument, transposition, start);
                } else if (sounds(*note)) {
                    buildNoteMessageAt(text, *note, instrument, transposition, start);
                }
            }
        }
    }
}

bool CsoundConverter::convertFile(const std::filesystem::path& path)
{
    (void)path;
    // The path is not opened; an empty span is handed on so that both readers share one answer.
    return convertStream({});
}

bool CsoundConverter::convertStream(std::span<const std::uint8_t> bytes)
{
    (void)bytes;
    return false;
}

}  // namespace tessarel
