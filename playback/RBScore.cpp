#include "playback/RBScore.h"

#include <algorithm>

#include "playback/RBMidiFileWriter.h"

namespace tessarel {

RBScore::RBScore()
{
    m_parts.reserve(4);
}

RBScore::~RBScore()
{
    for (const std::shared_ptr<RBPart>& part : m_parts)
        part->unsetScore();
}

void RBScore::addPart(const std::shared_ptr<RBPart>& part)
{
    if (part == nullptr)
        return;
    part->setScore(this);
    if (std::find(m_parts.begin(), m_parts.end(), part) == m_parts.end())
        m_parts.push_back(part);
}

void RBScore::removePart(const RBPart* part)
{
    if (part == nullptr)
        return;
    for (const std::shared_ptr<RBPart>& listed : m_parts)
        if (listed.get() == part)
            listed->unsetScore();
    std::erase_if(m_parts, [part](const std::shared_ptr<RBPart>& listed) { return listed.get() == part; });
}

void RBScore::writeMidifileStream(std::vector<std::uint8_t>& data)
{
    m_midiFileWriter = std::make_unique<RBMidiFileWriter>();
    RBMidiFileWriter& writer = *m_midiFileWriter;
    const bool named = m_infoNote != nullptr;
    writer.writeHeader(data);
    writer.writeTrackStart(data, named ? &m_infoNote->message() : nullptr);
    // Without events in part 0 nothing else is written; the first track is
    // still ended, so that the file stays whole whatever its name.
    if (m_parts.empty() || m_parts.front()->isEmpty()) {
        writer.writeTrackEnd(data, 0.0);
        writer.writeFileEnd(data);
        return;
    }
    const auto writePart = [&writer, &data](const RBPart& part) {
        const int32_t channel = RBMidiFileWriter::defaultChannelOf(part);
        for (const std::shared_ptr<RBNote>& note : part.notes())
            writer.writeNoteToMidifile(data, *note, channel);
        writer.writeTrackEnd(data, part.notes().back()->timeTag());
    };
    writePart(*m_parts.front());
    for (std::size_t index = 1; index < m_parts.size(); ++index) {
        const RBPart& part = *m_parts[index];
        if (part.isEmpty())
            continue;
        const std::shared_ptr<RBNote>& info = part.infoNote();
        static const std::string unnamed;
        writer.writeTrackStart(
            data, info != nullptr && info->noteType() == RBNote::trackNameType ? &info->message() : &unnamed);
        writePart(part);
    }
    writer.writeFileEnd(data);
}

}  // namespace tessarel
