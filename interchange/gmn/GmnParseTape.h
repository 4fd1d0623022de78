#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interchange/gmn/GmnParser.h"

namespace tessarel {

// What one parse of a GMN text in the mode that reports everything told its
// hooks, in order, with the line and column the parser stood at for each call:
// the passes after it over the same text are given the same calls again, in
// their own mode, without scanning and parsing the text once more. A mode that
// lets the grace tags through times every note and tag as the full parse does
// (only those tags change how time runs), so its calls are the full parse's
// with the tags it filters out and, unless it reports notes, the notes left out.
class GmnParseTape {
public:
    // The hooks a parse reports to while it records: every call is kept and
    // passed on to `next`. The parser must run in the mode that reports everything.
    class Recorder final : public GmnParseHooks {
    public:
        Recorder(GmnParseTape& tape, GmnParseHooks& next) : m_tape(tape), m_next(next) {}
        // The parser whose line and column each call is kept with.
        void setParser(const GmnParser* parser) { m_parser = parser; }

        void segmInit() override;
        void segmExit() override;
        void seqInit() override;
        void seqExit() override;
        void seqAppendNote(const GmnNoteEvent& event) override;
        void chordInit(const GmnFraction& at) override;
        void chordInitVoice() override;
        void seqAppendChord(int32_t count, int64_t num, int64_t den, int32_t dots, const GmnFraction& at) override;
        void tagStart(std::string_view name, int64_t instance, int64_t number, const GmnFraction& start) override;
        void tagAdd(int64_t number, const GmnTagArguments& arguments) override;
        void tagEnd(int64_t number, const GmnFraction& end, const GmnFraction& lastOnset) override;
        void parseError(int64_t line, int64_t column, std::string_view text) override;

    private:
        int64_t line() const { return m_parser != nullptr ? m_parser->line() : 0; }
        int64_t column() const { return m_parser != nullptr ? m_parser->column() : 0; }

        GmnParseTape& m_tape;
        GmnParseHooks& m_next;
        const GmnParser* m_parser = nullptr;
    };

    // Room for the calls of a text of this many bytes, by what a text the
    // MusicXML import writes holds (about a call every 6 bytes, a note every
    // 14), so that recording a large import copies no list as it grows.
    void reserveFor(std::size_t bytes);

    // Whether a parse in this mode can be given from the tape (the modes whose
    // filter lets the grace tags through: every mode the parser names).
    static bool replays(int32_t mode);
    // Gives `hooks` every call a parse of the recorded text in `mode` makes, in
    // order; while a call runs, line() and column() are what the parser's were.
    void replay(GmnParseHooks& hooks, int32_t mode);
    int64_t line() const { return m_line; }
    int64_t column() const { return m_column; }

private:
    enum class Call : uint8_t {
        SegmInit,
        SegmExit,
        SeqInit,
        SeqExit,
        Note,
        ChordInit,
        ChordInitVoice,
        Chord,
        TagStart,
        TagAdd,
        TagEnd,
        Error,
    };
    // Which of the filtered modes let a tag through.
    enum Passes : uint8_t { PassesMarks = 1, PassesLayout = 2, PassesSignatures = 4 };

    // One call: its arguments by kind (a note's in `notes`, a tag's name,
    // arguments and messages by index into the lists below).
    struct Entry {
        Call call = Call::SegmInit;
        uint8_t passes = 0;
        int32_t small = 0;  // a chord's member count, a tag's name
        int32_t dots = 0;   // a chord's dots
        int64_t line = 0;
        int64_t column = 0;
        int64_t number = 0;  // a tag's number
        int64_t first = 0;   // a chord's numerator, a tag's instance, a list's start, a message's line
        int64_t second = 0;  // a chord's denominator, a list's length, a message's column
        GmnFraction at;
        GmnFraction until;
    };

    Entry& add(Call call, int64_t line, int64_t column);
    uint8_t passesOf(int64_t number) const;

    std::vector<Entry> m_entries;
    std::vector<GmnNoteEvent> m_notes;
    std::vector<std::string> m_names;
    std::vector<uint8_t> m_namePasses;
    std::unordered_map<std::string, int32_t> m_nameIndex;
    std::vector<uint8_t> m_tagPasses;  // by tag number
    std::vector<GmnTagArgument> m_arguments;
    std::vector<std::string> m_texts;
    int64_t m_line = 0;
    int64_t m_column = 0;
};

}  // namespace tessarel
