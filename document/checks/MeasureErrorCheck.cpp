/*
 * Walks the score staff by staff and measure by measure, pools the notes and rests of a staff's
 * voices into one list, and replays that list in beat order against a running expected position.
 * Positions are scaled by the measure's beat multiplier to match the unit of the durations, and
 * are turned back into one-based beats for the messages. A mismatch before an object is an overlap
 * or a gap; the position expected after the last object tells whether the measure is full, too
 * long, short or empty. Findings go into one report, which the progress callback sees as it grows.
 */
#include "document/checks/MeasureErrorCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"

namespace tessarel {

namespace {

constexpr int32_t measureErrorCheckWholeRest = 81;

// Rounding to thousandths lets sums of inexact lengths meet: three lengths of 0.3333 add up to
// 0.9999, which rounds to 1.0 and so matches a position of 1.0.
float measureErrorCheckRoundThree(float value)
{
    return static_cast<float>(std::round(static_cast<double>(value) * 1000.0) / 1000.0);
}

// A format with a single conversion ignores b, so one-number messages can leave it out.
std::string measureErrorCheckFormat(const char* format, double a, double b = 0.0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Takes zero-based indices: staff 0, measure 1 gives "Staff 1 Measure 2".
std::string measureErrorCheckHeader(int32_t staff, int32_t measure)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Staff %d Measure %d\n", staff + 1, measure + 1);
    return buffer;
}

// Quarters the object advances its voice by; a chord by its main note.
float measureErrorCheckDuration(const LMImage& image)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&image))
        return chord->mainNote() ? chord->mainNote()->noteDuration() : chord->noteDuration();
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->noteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->noteDuration();
    return 0.0f;
}

// Each note of a two-note tremolo sounds for half its written length.
bool measureErrorCheckInTremolo(const LMImage& image)
{
    const int32_t code = image.routineCode();
    if (code < 64 || code > 73)
        return false;
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note != nullptr && (note->startsTremoloBeam() || note->endsTremoloBeam());
}

}  // namespace

std::string MeasureErrorCheck::Report::text() const
{
    std::string joined;
    for (const Line& line : lines)
        joined += line.text;
    return joined;
}

MeasureErrorCheck::Report MeasureErrorCheck::checkForErrors(
    const ScoreView& score, bool includeEmptyMeasures, const Status& status, const Progress& progress)
{
    Report report;
    report.lines.push_back({"Checking " + score.scoreName() + "\n\n", Colour::Plain});
    if (progress)
        progress(report);
    const MeasureMaster& store = score.measureMaster();
    // Voices are stored staff after staff, so voice v of staff s has the index s * voicesPerStaff
    // + v.
    const int32_t staves = store.voiceCount() / ScoreView::voicesPerStaff;
    const int32_t measures = store.measureCount();
    std::vector<LMImage*> list;
    for (int32_t s = 0; s < staves; ++s) {
        for (int32_t m = 0; m < measures; ++m) {
            list.clear();
            const Measure* first = store.measureAt(s * ScoreView::voicesPerStaff, m);
            // The first voice decides for the whole staff: if it is absent or hidden, the measure
            // is skipped, while a hidden later voice is only left out itself.
            if (first == nullptr || first->hidden())
                continue;
            for (int32_t v = 0; v < ScoreView::voicesPerStaff; ++v) {
                const Measure* voice = store.measureAt(s * ScoreView::voicesPerStaff + v, m);
                if (voice == nullptr || voice->hidden())
                    continue;
                // The list borrows raw pointers from the note lists, so the score must not change
                // before sortAndCheck returns.
                for (const auto& image : voice->noteList())
                    if (image && isANoteOrRest(image->routineCode()))
                        list.push_back(image.get());
            }
            if (status) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "Checking Staff %d Measure %d", s + 1, m + 1);
                status(buffer);
            }
            // An empty list is passed on too, since that is how an empty measure gets noticed.
            sortAndCheck(list, report, score, s, m, includeEmptyMeasures, progress);
        }
    }
    if (status)
        status("Error Check Completed");
    report.lines.push_back({"Error Check Completed\n", Colour::Plain});
    if (progress)
        progress(report);
    return report;
}

void MeasureErrorCheck::sortAndCheck(std::vector<LMImage*>& list, Report& report, const ScoreView& score,
    int32_t staff, int32_t measure, bool includeEmptyMeasures, const Progress& progress)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine != nullptr && spine->compressionFactor() != 0)
        return;
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    const float f = info->beatMultiplier();
    const float full = info->fullBeats();
    // The messages divide by f, so a multiplier of zero must stop here.
    if (f <= 0.0f)
        return;
    const auto fault = [&](std::string line, Colour colour) {
        report.lines.push_back({measureErrorCheckHeader(staff, measure), Colour::Plain});
        report.lines.push_back({std::move(line), colour});
        if (progress)
            progress(report);
    };
    // This reorders the caller's list. Objects on the same beat keep their voice order, which
    // matters because the last of them sets the expected position.
    std::stable_sort(list.begin(), list.end(), [](const LMImage* a, const LMImage* b) { return a->beatPos() < b->beatPos(); });
    // Starting at -1 keeps an object at 0 from passing as a repeat of an earlier start.
    float previous = -1.0f;
    float expected = 0.0f;
    float position = 0.0f;
    for (const LMImage* image : list) {
        // With f = 1, an object of length 1 at 0 followed by one at 2 gives expected 1 and
        // position 2, reported as a gap from beat 2.00 to 3.00.
        position = image->beatPos() * f;
        // Objects that start together (several voices) are not compared again.
        if (position != previous
            && measureErrorCheckRoundThree(position) != measureErrorCheckRoundThree(expected)) {
            if (measureErrorCheckRoundThree(expected) > measureErrorCheckRoundThree(position))
                fault(measureErrorCheckFormat("\tOverlap Beat %.2f to %.2f\n", position / f + 1.0f, expected / f + 1.0f),
                    Colour::Red);
            else
                fault(measureErrorCheckFormat(
                          "\tGap (missing rest) Beat %.2f to %.2f\n", expected / f + 1.0f, position / f + 1.0f),
                    Colour::Red);
        }
        const float duration = measureErrorCheckDuration(*image);
        // A whole rest at the very start fills the measure whatever its own length: with full = 3
        // the expected position becomes 3.
        if (image->routineCode() == measureErrorCheckWholeRest && position == 0.0f)
            expected = full;
        else if (measureErrorCheckInTremolo(*image))
            expected = position + duration / 2.0f;
        else
            expected = position + duration;
        previous = position;
    }
    const float end = measureErrorCheckRoundThree(expected);
    if (end == measureErrorCheckRoundThree(full))
        return;
    // With f = 1 and full = 4, an end of 3 is reported as incomplete at beat 4.00, where the rest
    // is missing. An end of 5 is reported at the start of the last object instead.
    if (end != 0.0f) {
        if (end > full)
            fault(measureErrorCheckFormat("\tOverlap (exceeds measure) at Beat %.2f \n", position / f + 1.0f), Colour::Red);
        else
            fault(measureErrorCheckFormat("\tIncomplete Measure (missing rest) at Beat %.2f \n", expected / f + 1.0f),
                Colour::Red);
        return;
    }
    // Reached only when the expected position is still 0 after the loop, as with an empty list.
    if (full != 0.0f && includeEmptyMeasures)
        fault("\tEmpty Measure (no rest)\n", Colour::Blue);
}

}  // namespace tessarel
