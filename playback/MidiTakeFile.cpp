#include "playback/MidiTakeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/SystemLog.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"

namespace tessarel {

std::optional<std::vector<std::uint8_t>> MidiTakeFile::load(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > largestFile) {
        systemLog("Could not read the MIDI file " + path + (error ? ": " + error.message() : ": it is too large"));
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        systemLog("Could not read the MIDI file " + path);
        return std::nullopt;
    }
    return data;
}

std::shared_ptr<RBScore> MidiTakeFile::read(RBMidiFileReader& reader, std::span<const std::uint8_t> data)
{
    auto score = std::make_shared<RBScore>();
    reader.setScore(score.get());
    const int32_t result = reader.readMidiFile(data);
    if (result == RBMidiFileReader::formatTwoFile)
        systemLog("it is a format 2 midi file");
    if (!reader.problem().empty())
        systemLog(reader.problem());
    return score;
}

bool MidiTakeFile::separateFirstTrackNotes(RBScore& score)
{
    // The file's first track holds every note of a format-0 file and may hold
    // notes in a format-1 file too; no track is transferred from part 0.
    if (score.partCount() == 0)
        return false;
    const std::shared_ptr<RBPart>& first = score.parts()[0];
    const auto isNote = [](const std::shared_ptr<RBNote>& event) {
        return event->noteType() == RBNote::noteOnType || event->noteType() == RBNote::noteOffType;
    };
    if (std::none_of(first->notes().begin(), first->notes().end(), isNote))
        return false;
    RBPart::NoteList conducting;
    RBPart::NoteList notes;
    for (const auto& event : first->notes())
        (isNote(event) ? notes : conducting).push_back(event);
    auto track = std::make_shared<RBPart>();
    track->setNotes(std::move(notes));
    track->sort();
    first->setNotes(std::move(conducting));
    first->sort();
    score.insertPartAtIndex(track, 1);
    return true;
}

void MidiTakeFile::clear(RBScore& score)
{
    score.removeNoteList();
    score.removeAllParts();
}

}  // namespace tessarel
