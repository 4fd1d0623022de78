/*
 * Writes a selection as Max qlist lines, explode lines or a GMN fragment, appending to the
 * caller's string. The two Max texts share one path: objects are filtered by the category switches
 * and sorted in a copy, placed in quarters from the start of the score, and their times converted
 * at the qlist tempo. m_qlist steers that path, and one of its switches turns a qlist request into
 * an explode one. The GMN text ignores those settings: it rebuilds chords, splits the events by
 * voice and carries one writer state through all of them.
 */
#include "interchange/Converter.h"

#include <algorithm>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/GuidoWriterState.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The measure's own barline object; it keeps its place when a list is reordered.
constexpr int32_t converterBarlineCode = 18;
constexpr int32_t converterLastExportedCode = 499;

void converterAppend(std::string& text, const char* format, auto value)
{
    char buffer[64];
    // snprintf returns the length the whole text would have had, so the count is cut to the 63
    // characters that fit before the terminator. A negative length means an error and appends
    // nothing.
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length > 0)
        text.append(buffer, static_cast<std::size_t>(std::min<int>(length, static_cast<int>(sizeof buffer) - 1)));
}

}  // namespace

// The ranges do not overlap, so the order of the tests is free. The result indexes
// QListSettings::include, so it has to stay below categoryCount.
int32_t Converter::qlistCategoryOf(int32_t code)
{
    const auto in = [code](int32_t low, int32_t high) { return code >= low && code <= high; };
    if (code == 103)
        return 0;
    if (in(64, 73) || in(164, 173) || in(364, 373) || in(384, 393))
        return 1;
    if (in(40, 54))
        return 2;
    if (code == 145)
        return 3;
    if (in(100, 102))
        return 4;
    if (in(120, 129) || in(240, 254))
        return 5;
    if (in(80, 87) || in(310, 317))
        return 6;
    if (code == 143 || in(146, 149) || in(200, 206) || in(210, 212) || in(220, 221) || in(230, 231))
        return 7;
    if (code == 2 || code == 105)
        return 8;
    if (in(140, 142) || code == 270)
        return 9;
    return -1;
}

Converter::ImageList Converter::exportedInTimeOrder(const ImageList& list) const
{
    // The selection itself keeps its order; the texts are written from a copy.
    ImageList ordered;
    for (const std::shared_ptr<LMImage>& image : list) {
        const int32_t code = image->routineCode();
        const int32_t category = code > converterLastExportedCode ? -1 : qlistCategoryOf(code);
        if (category >= 0 && m_qlist.include[static_cast<std::size_t>(category)])
            ordered.push_back(image);
    }
    if (ordered.size() > 1)
        Editor::sortNotes(ordered);
    return ordered;
}

void Converter::writeDeltaTimeTo(std::string& text, float quarters, const ScoreView& score) const
{
    if (!m_qlist.includeQListDelta)
        return;
    const Preferences& preferences = score.preferences();
    float tempo = 60.0f;
    if (preferences.useScoreTempo() && score.scoreTempo() > 0.0f)
        tempo = score.scoreTempo();
    // The tempo counts quarters a minute: 1.5 quarters at 120 are 0.75 seconds, written as
    // 0.750000 or as 750. The cast to milliseconds cuts the fraction off. A score tempo of zero or
    // less never gets here, since it would divide by zero or turn time back.
    const double seconds = 60.0 / static_cast<double>(tempo) * static_cast<double>(quarters);
    if (preferences.qlistInSeconds())
        converterAppend(text, "%f ", seconds);
    else
        converterAppend(text, "%d ", static_cast<int32_t>(seconds * 1000.0));
}

void Converter::pasteQListTo(const ImageList& list, std::string& text, ScoreView& score)
{
    if (m_qlist.shouldGenerateExplode) {
        pasteExplodeTo(list, text, score);
        return;
    }
    float previous = 0.0f;
    bool written = false;
    for (const std::shared_ptr<LMImage>& image : exportedInTimeOrder(list)) {
        const float time = m_editor.countDurFromToInScore(0, 0.0f, *image, score);
        // Nothing is delayed before the first written item, so the pasted text starts at once
        // wherever the selection lies. Objects within 0.01 of a quarter count as simultaneous.
        if (time - previous > 0.01f && written) {
            writeDeltaTimeTo(text, time - previous, score);
            text += ";\n";
        }
        if (image->buildQList(text)) {
            text += ";\n";
            written = true;
        }
        // This moves on even when the object wrote nothing. With objects at 0, 1 and 3 and a
        // silent middle one, the delays are 1 and 2 quarters, which still add up to 3.
        previous = time;
    }
}

void Converter::pasteExplodeTo(const ImageList& list, std::string& text, ScoreView& score)
{
    for (const std::shared_ptr<LMImage>& image : exportedInTimeOrder(list)) {
        const float time = m_editor.countDurFromToInScore(0, 0.0f, *image, score);
        // A chord's notes are events of their own: one line each, at the
        // chord's time, rather than their fields run together on one line.
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
            for (const std::shared_ptr<LMNote>& member : chord->noteList()) {
                // The fields are collected apart because the time must precede them, and a note
                // that writes none must not leave a time behind.
                std::string fields;
                if (!member->buildExplode(fields))
                    continue;
                writeDeltaTimeTo(text, time, score);
                text += fields;
                text += "\n";
            }
            continue;
        }
        writeDeltaTimeTo(text, time, score);
        image->buildExplode(text);
        text += "\n";
    }
}

void Converter::reorderList(ImageList& list)
{
    // Comparing k + 1 keeps an empty list from wrapping the unsigned size. It is a single pass: x
    // positions 30, 20, 10 at one beat become 20, 10, 30.
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
        const LMImage& first = *list[k];
        const LMImage& second = *list[k + 1];
        if (first.routineCode() != converterBarlineCode && second.routineCode() != converterBarlineCode
            && first.beatPos() == second.beatPos() && second.x1() < first.x1())
            std::swap(list[k], list[k + 1]);
    }
}

void Converter::pasteGuidoTo(const ImageList& list, std::string& text, ScoreView& score)
{
    ImageList events;
    Editor::recreateChordsGuido(list, events);
    if (events.empty())
        return;
    text += "%%BEGIN GUIDO COPY FRAGMENT\n{\n";
    // These pointers are borrowed from events, which keeps the objects alive until the fragment is
    // written.
    std::vector<LMImage*> raw;
    for (const std::shared_ptr<LMImage>& image : events)
        raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(raw);
    const bool spacing = score.preferences().gmnOptions().isGuidoSpacingOn();
    GuidoWriterState state;
    bool voiceWritten = false;
    const int32_t voices = score.measureMaster().voiceCount();
    for (int32_t voice = 0; voice < voices; ++voice) {
        // Each voice measures its spaces from the x of the same first note, so the voices stay
        // aligned with each other.
        float spaceCounter = first != nullptr ? first->x1() : 0.0f;
        ImageList sequence;
        for (const std::shared_ptr<LMImage>& image : events)
            if (image->voiceNum() == voice && isAnyNoteOrRest(image->routineCode()))
                sequence.push_back(image);
        if (sequence.empty())
            continue;
        converterAppend(text, voiceWritten ? ",\n%%%%Starting Voice %d\n[\n" : "\n%%%%Starting Voice %d\n[\n", voice + 1);
        voiceWritten = true;
        reorderList(sequence);
        for (const std::shared_ptr<LMImage>& image : sequence) {
            // The space is the step from the last position written: after x 100, a note at 130
            // gets 30.00pt, and another at 130 gets none.
            if (spacing && image->x1() - spaceCounter != 0.0f) {
                converterAppend(text, "\\space<%.2fpt>\n", static_cast<double>(image->x1() - spaceCounter));
                spaceCounter = image->x1();
            }
            image->buildGuido(text, state);
        }
        text += "]\n";
    }
    text += "}\n%%END GUIDO COPY FRAGMENT\n";
}

}  // namespace tessarel
