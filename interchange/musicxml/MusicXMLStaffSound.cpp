/*
 * Collects one sound record per staff from the document, then writes the records onto the score's
 * staff fields by index. Reading matches each part-list entry to its part by id and repeats the
 * part's record for as many staves as its measures declare; applying relies on that order being
 * the score's staff order.
 */
#include "interchange/musicxml/MusicXMLStaffSound.h"

#include <algorithm>
#include <map>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/musicxml/MxmlNode.h"
#include "interchange/musicxml/TScanVisitor.h"

namespace tessarel {

std::vector<MusicXMLStaffSound::Staff> MusicXMLStaffSound::read(const MxmlNode& score)
{
    std::map<std::string, MxmlNode> parts;
    // When an id occurs twice, emplace keeps the first part.
    for (const MxmlNode& part : score.children("part"))
        parts.emplace(part.attribute("id"), part);
    std::vector<Staff> staves;
    const MxmlNode list = score.child("part-list");
    for (const MxmlNode& scorePart : list.children("score-part")) {
        const auto found = parts.find(scorePart.attribute("id"));
        if (found == parts.end())
            continue;
        Staff sound;
        if (const MxmlNode midi = scorePart.child("midi-instrument")) {
            const long channel = midi.childInt("midi-channel", 0);
            if (channel >= 1 && channel <= 16)
                sound.channel = static_cast<int32_t>(channel);
            // The program as the file counts it, from 1, is the staff's patch.
            const long program = midi.childInt("midi-program", 0);
            if (program >= 1 && program <= 128)
                sound.patch = static_cast<int32_t>(program);
        }
        long count = 1;
        bool transposed = false;
        for (const MxmlNode& measure : found->second.children("measure"))
            for (const MxmlNode& attributes : measure.children("attributes")) {
                // The largest count in the part's measures wins. It starts at 1 and only grows, so
                // a zero or negative value changes nothing.
                count = std::max(count, std::min(attributes.childInt("staves", 1), long {TScanVisitor::maximumStaffNumber}));
                // The first transposition the part gives is its instrument's.
                const MxmlNode transpose = attributes.child("transpose");
                if (transpose && !transposed) {
                    transposed = true;
                    const long chromatic = std::clamp(transpose.childInt("chromatic", 0), -48L, 48L);
                    const long octaves = std::clamp(transpose.childInt("octave-change", 0), -4L, 4L);
                    // With chromatic -2 and octave-change -1 this gives -2 - 12 = -14 semitones.
                    sound.transpose = static_cast<int32_t>(chromatic + 12 * octaves);
                }
            }
        staves.insert(staves.end(), static_cast<std::size_t>(count), sound);
    }
    return staves;
}

void MusicXMLStaffSound::apply(const std::vector<Staff>& staves, ScoreView& score)
{
    ScoreDocumentFields& fields = score.fields();
    // The shortest of the lists and the staff count sets the limit, so no index runs past one of
    // them; a negative staff count becomes 0 before the unsigned cast.
    const std::size_t count = std::min({staves.size(), fields.midiChannels.size(), fields.midiPatches.size(),
        fields.midiTranspose.size(), static_cast<std::size_t>(std::max(0, score.totalNumberOfStaves()))});
    for (std::size_t staff = 0; staff < count; ++staff) {
        const Staff& sound = staves[staff];
        if (sound.channel != 0)
            fields.midiChannels[staff] = sound.channel;
        if (sound.patch != 0)
            fields.midiPatches[staff] = sound.patch;
        // Written even when 0, which here means no transposition, not a missing value.
        fields.midiTranspose[staff] = sound.transpose;
    }
}

} // namespace tessarel
