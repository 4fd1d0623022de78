#include "editing/commands/MeasureRun.h"

#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

bool measureRunHolds(const Measure& measure, const LMImage& image)
{
    return image.measureNum() == measure.measureNum() && image.voiceNum() == measure.voiceNum();
}

// Whether nothing the note joins lies outside the measure. `passedBeam` is
// the last beam found to lie in it: its next members ask no more (each member
// of a beam of k notes had walked all k).
bool measureRunStaysIn(const Measure& measure, const LMNote& note, const LMBeam*& passedBeam)
{
    if (note.chord() != nullptr || note.glissTo() || note.glissFrom() != nullptr || note.tremoloBeam()
        || note.tremoloBeamTo() || note.tremoloBeamFrom() != nullptr || note.tupletImage() || note.tupletImage2())
        return false;
    if (const LMNote* to = note.tiedTo().get(); to != nullptr && !measureRunHolds(measure, *to))
        return false;
    if (const LMNote* from = note.tiedFrom(); from != nullptr && !measureRunHolds(measure, *from))
        return false;
    if (const auto& beam = note.beam(); beam != nullptr && beam.get() != passedBeam) {
        for (const LMImage* member : beam->noteList())
            if (member == nullptr || !measureRunHolds(measure, *member))
                return false;
        passedBeam = beam.get();
    }
    return true;
}

// The measure whose whole list the entries from `first` on are, each a note
// but no chord that `takes` (given the measure and the note), or null.
template <class Takes>
Measure* measureRunWhole(std::span<const std::shared_ptr<LMImage>> list, std::size_t first, const Takes& takes)
{
    if (first >= list.size() || !list[first] || !isAnyNote(list[first]->routineCode()))
        return nullptr;
    Measure* measure = static_cast<const LMNote&>(*list[first]).voiceMeasure();
    if (measure == nullptr)
        return nullptr;
    const auto& entries = measure->noteList();
    if (entries.empty() || entries.size() > list.size() - first)
        return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LMImage* image = entries[i].get();
        if (image == nullptr || image != list[first + i].get())
            return nullptr;
        const int32_t code = image->routineCode();
        // Every object of a note's code is a note.
        if (!isAnyNote(code) || isAChord(code) || !takes(*measure, static_cast<const LMNote&>(*image)))
            return nullptr;
    }
    return measure;
}

}  // namespace

Measure* MeasureRun::at(std::span<const std::shared_ptr<LMImage>> list, std::size_t first)
{
    const LMBeam* passedBeam = nullptr;
    return measureRunWhole(list, first, [&passedBeam](const Measure& measure, const LMNote& note) {
        return measureRunHolds(measure, note) && measureRunStaysIn(measure, note, passedBeam);
    });
}

Measure* MeasureRun::ofUntiedNotesAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t first)
{
    const LMBeam* passedBeam = nullptr;
    return measureRunWhole(list, first, [&passedBeam](const Measure& measure, const LMNote& note) {
        return measureRunHolds(measure, note) && !note.tiedTo() && note.tiedFrom() == nullptr
            && measureRunStaysIn(measure, note, passedBeam);
    });
}

Measure* MeasureRun::ofLoneNotesAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t first)
{
    return measureRunWhole(
        list, first, [](const Measure&, const LMNote& note) { return note.chord() == nullptr; });
}

void MeasureRun::fetchAhead(std::span<const std::shared_ptr<LMImage>> list, std::size_t first, std::size_t count)
{
    for (std::size_t i = first; i < list.size() && i < first + count; ++i)
        prefetchImage(list[i].get());
}

}  // namespace tessarel
