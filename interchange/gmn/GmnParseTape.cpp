/*
 * Keeps the calls of one full parse as a flat list of entries and plays them back to other hooks.
 * While recording, each Recorder method appends its entry and then forwards the same call, so the
 * first pass does its work as usual. Data of varying size goes into side lists, and the entry
 * keeps an index into them. Whether a tag gets through each filtered mode is worked out at
 * recording time, so replay just tests a bit. Replay leaves the entries untouched and can be run
 * again for another mode.
 */
#include "interchange/gmn/GmnParseTape.h"

namespace tessarel {

// ---- Recording ---------------------------------------------------------------------------------------

void GmnParseTape::reserveFor(std::size_t bytes)
{
    // A text of 8400 bytes gets room for 1400 calls and 600 notes. These are estimates: a denser
    // text still fits, as the lists grow.
    m_entries.reserve(bytes / 6);
    m_notes.reserve(bytes / 14);
}

// The reference is good until the next add, which may move the entries, so callers fill in their
// fields at once.
GmnParseTape::Entry& GmnParseTape::add(Call call, int64_t line, int64_t column)
{
    Entry& entry = m_entries.emplace_back();
    entry.call = call;
    entry.line = line;
    entry.column = column;
    return entry;
}

uint8_t GmnParseTape::passesOf(int64_t number) const
{
    // The sign is checked before the cast, as a negative number would become a huge index. A
    // number with no recorded start gives 0, which matches no filter, so its calls are replayed in
    // the Everything mode alone.
    return number >= 0 && static_cast<uint64_t>(number) < m_tagPasses.size()
               ? m_tagPasses[static_cast<std::size_t>(number)]
               : uint8_t {0};
}

void GmnParseTape::Recorder::segmInit()
{
    m_tape.add(Call::SegmInit, line(), column());
    m_next.segmInit();
}

void GmnParseTape::Recorder::segmExit()
{
    m_tape.add(Call::SegmExit, line(), column());
    m_next.segmExit();
}

void GmnParseTape::Recorder::seqInit()
{
    m_tape.add(Call::SeqInit, line(), column());
    m_next.seqInit();
}

void GmnParseTape::Recorder::seqExit()
{
    m_tape.add(Call::SeqExit, line(), column());
    m_next.seqExit();
}

void GmnParseTape::Recorder::seqAppendNote(const GmnNoteEvent& event)
{
    // The size before the push is the index the note is about to get, so the entry has to be added
    // first.
    m_tape.add(Call::Note, line(), column()).first = static_cast<int64_t>(m_tape.m_notes.size());
    m_tape.m_notes.push_back(event);
    m_next.seqAppendNote(event);
}

void GmnParseTape::Recorder::chordInit(const GmnFraction& at)
{
    m_tape.add(Call::ChordInit, line(), column()).at = at;
    m_next.chordInit(at);
}

void GmnParseTape::Recorder::chordInitVoice()
{
    m_tape.add(Call::ChordInitVoice, line(), column());
    m_next.chordInitVoice();
}

void GmnParseTape::Recorder::seqAppendChord(int32_t count, int64_t num, int64_t den, int32_t dots, const GmnFraction& at)
{
    Entry& entry = m_tape.add(Call::Chord, line(), column());
    entry.small = count;
    entry.first = num;
    entry.second = den;
    entry.dots = dots;
    entry.at = at;
    m_next.seqAppendChord(count, num, den, dots, at);
}

void GmnParseTape::Recorder::tagStart(std::string_view name, int64_t instance, int64_t number, const GmnFraction& start)
{
    // A text names few kinds of tag: each name is kept once, with the
    // filtered modes that let it through.
    auto known = m_tape.m_nameIndex.find(std::string(name));
    if (known == m_tape.m_nameIndex.end()) {
        // One bit for each filtered mode: a name let through by Marks and Signatures but not
        // Layout gets 1 | 4 = 5.
        const uint8_t passes = (GmnParser::passesFilter(GmnParser::Marks, name) ? PassesMarks : 0) |
                               (GmnParser::passesFilter(GmnParser::Layout, name) ? PassesLayout : 0) |
                               (GmnParser::passesFilter(GmnParser::Signatures, name) ? PassesSignatures : 0);
        // The index, m_names and m_namePasses grow together here, so one number finds a tag's name
        // and its passes; adding to one alone would shift the others.
        known = m_tape.m_nameIndex.emplace(std::string(name), static_cast<int32_t>(m_tape.m_names.size())).first;
        m_tape.m_names.emplace_back(name);
        m_tape.m_namePasses.push_back(passes);
    }
    Entry& entry = m_tape.add(Call::TagStart, line(), column());
    entry.small = known->second;
    entry.passes = m_tape.m_namePasses[static_cast<std::size_t>(known->second)];
    entry.first = instance;
    entry.number = number;
    entry.at = start;
    // tagAdd and tagEnd are told the tag's number but not its name, so the passes are left under
    // that number for passesOf to find. With number 5 and an empty list, the resize makes six
    // places, the first five 0. A later start with the same number replaces the value.
    if (number >= 0) {
        const auto at = static_cast<std::size_t>(number);
        if (at >= m_tape.m_tagPasses.size())
            m_tape.m_tagPasses.resize(at + 1, 0);
        m_tape.m_tagPasses[at] = entry.passes;
    }
    m_next.tagStart(name, instance, number, start);
}

void GmnParseTape::Recorder::tagAdd(int64_t number, const GmnTagArguments& arguments)
{
    Entry& entry = m_tape.add(Call::TagAdd, line(), column());
    entry.passes = m_tape.passesOf(number);
    entry.number = number;
    // The arguments of all tags lie end to end in one list, and the entry marks its stretch. With
    // 10 already kept and 3 arrived, first is 10 and second is 3.
    entry.first = static_cast<int64_t>(m_tape.m_arguments.size());
    entry.second = arguments.count();
    // GmnTagArguments counts its arguments from 1, while the list they are copied to is indexed
    // from 0.
    for (int32_t i = 1; i <= arguments.count(); ++i) {
        GmnTagArgument& kept = m_tape.m_arguments.emplace_back();
        kept.type = arguments.type(i);
        kept.name = *arguments.name(i);
        kept.integer = arguments.integer(i);
        kept.real = arguments.real(i);
        // An argument may have no text, which shows as a null pointer; the kept text then stays
        // empty.
        if (const std::string* text = arguments.text(i))
            kept.text = *text;
        kept.unit = *arguments.unit(i);
    }
    m_next.tagAdd(number, arguments);
}

void GmnParseTape::Recorder::tagEnd(int64_t number, const GmnFraction& end, const GmnFraction& lastOnset)
{
    Entry& entry = m_tape.add(Call::TagEnd, line(), column());
    entry.passes = m_tape.passesOf(number);
    entry.number = number;
    entry.at = end;
    entry.until = lastOnset;
    m_next.tagEnd(number, end, lastOnset);
}

void GmnParseTape::Recorder::parseError(int64_t line, int64_t column, std::string_view text)
{
    // The parameters hide the methods of the same names, hence this->. Two positions are kept: the
    // parser's own in line and column, and the one the message names in first and second.
    Entry& entry = m_tape.add(Call::Error, this->line(), this->column());
    entry.first = line;
    entry.second = column;
    entry.small = static_cast<int32_t>(m_tape.m_texts.size());
    m_tape.m_texts.emplace_back(text);
    m_next.parseError(line, column, text);
}

// ---- Replaying ---------------------------------------------------------------------------------------

bool GmnParseTape::replays(int32_t mode)
{
    // Worth asking before replay: in a mode not listed here, replay would leave out notes, chords
    // and tags and still report segments, sequences and errors.
    return mode == GmnParser::Everything || mode == GmnParser::Marks || mode == GmnParser::Layout ||
           mode == GmnParser::Signatures;
}

void GmnParseTape::replay(GmnParseHooks& hooks, int32_t mode)
{
    // Chord calls follow this flag too, so Layout and Signatures get neither notes nor chords.
    const bool notes = mode == GmnParser::Everything || mode == GmnParser::Marks;
    uint8_t filter = 0;
    if (mode == GmnParser::Marks)
        filter = PassesMarks;
    else if (mode == GmnParser::Layout)
        filter = PassesLayout;
    else if (mode == GmnParser::Signatures)
        filter = PassesSignatures;
    // With passes 5, the Layout filter 2 gives 0 and the tag is skipped, while the Signatures
    // filter 4 lets it through. A tag's start, arguments and end carry the same bits, so they are
    // kept or dropped together.
    const auto tagPasses = [&](const Entry& entry) { return mode == GmnParser::Everything || (entry.passes & filter) != 0; };
    // Hooks must not record onto this same tape while it plays: a new entry could move the list
    // under the loop.
    for (const Entry& entry : m_entries) {
        // Set before the call, so a hook that asks for the position sees where the parser stood.
        m_line = entry.line;
        m_column = entry.column;
        switch (entry.call) {
        case Call::SegmInit: hooks.segmInit(); break;
        case Call::SegmExit: hooks.segmExit(); break;
        case Call::SeqInit: hooks.seqInit(); break;
        case Call::SeqExit: hooks.seqExit(); break;
        case Call::Note:
            if (notes)
                hooks.seqAppendNote(m_notes[static_cast<std::size_t>(entry.first)]);
            break;
        case Call::ChordInit:
            if (notes)
                hooks.chordInit(entry.at);
            break;
        case Call::ChordInitVoice:
            if (notes)
                hooks.chordInitVoice();
            break;
        case Call::Chord:
            if (notes)
                hooks.seqAppendChord(entry.small, entry.first, entry.second, entry.dots, entry.at);
            break;
        case Call::TagStart:
            if (tagPasses(entry))
                hooks.tagStart(m_names[static_cast<std::size_t>(entry.small)], entry.first, entry.number, entry.at);
            break;
        case Call::TagAdd:
            // The stretch is handed over as a pointer into m_arguments and a length, the pair
            // tagAdd stored in first and second.
            if (tagPasses(entry))
                hooks.tagAdd(entry.number, GmnTagArguments(m_arguments.data() + entry.first,
                                               static_cast<std::size_t>(entry.second)));
            break;
        case Call::TagEnd:
            if (tagPasses(entry))
                hooks.tagEnd(entry.number, entry.at, entry.until);
            break;
        case Call::Error:
            // Errors are passed on in any mode, as are the segment and sequence calls.
            hooks.parseError(entry.first, entry.second, m_texts[static_cast<std::size_t>(entry.small)]);
            break;
        }
    }
    // Back to 0, the values before any replay, so no stale position is left between passes.
    m_line = 0;
    m_column = 0;
}

}  // namespace tessarel
