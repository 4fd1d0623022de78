// The recorded parse: the calls a pass over a GMN text is given from the tape
// are those a parse of the text in that pass's mode makes, with the line and
// column each call sees.
#include "interchange/gmn/GmnParseTape.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace gmn_parse_tape_test {

std::string frac(const GmnFraction& value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

// Every hook call as one line of text, with the position it was made at.
class Calls : public GmnParseHooks {
public:
    explicit Calls(std::function<std::string()> position) : m_position(std::move(position)) {}
    std::vector<std::string> lines;

    void segmInit() override { add("segmInit"); }
    void segmExit() override { add("segmExit"); }
    void seqInit() override { add("seqInit"); }
    void seqExit() override { add("seqExit"); }
    void seqAppendNote(const GmnNoteEvent& e) override
    {
        add("note " + std::to_string(e.pitchClass) + " o" + std::to_string(e.octave) + " a" +
            std::to_string(e.accidental) + " " + std::to_string(e.num) + "/" + std::to_string(e.den) + " d" +
            std::to_string(e.dots) + " @" + frac(e.onset));
    }
    void chordInit(const GmnFraction& at) override { add("chordInit @" + frac(at)); }
    void chordInitVoice() override { add("chordInitVoice"); }
    void seqAppendChord(int32_t count, int64_t num, int64_t den, int32_t dots, const GmnFraction& at) override
    {
        add("chord " + std::to_string(count) + " " + std::to_string(num) + "/" + std::to_string(den) + " d" +
            std::to_string(dots) + " @" + frac(at));
    }
    void tagStart(std::string_view name, int64_t instance, int64_t number, const GmnFraction& start) override
    {
        add("tagStart " + std::string(name) + " n" + std::to_string(instance) + " #" + std::to_string(number) +
            " @" + frac(start));
    }
    void tagAdd(int64_t number, const GmnTagArguments& arguments) override
    {
        std::string line = "tagAdd #" + std::to_string(number) + " " + std::to_string(arguments.count());
        for (int32_t i = 0; i <= arguments.count() + 1; ++i) {
            line += std::string(" [") + arguments.type(i) + " " + (arguments.name(i) ? *arguments.name(i) : "-") +
                    " " + std::to_string(arguments.integer(i)) + " " + std::to_string(arguments.real(i)) + " " +
                    (arguments.text(i) ? *arguments.text(i) : "-") + " " +
                    (arguments.unit(i) ? *arguments.unit(i) : "-") + "]";
        }
        add(line);
    }
    void tagEnd(int64_t number, const GmnFraction& end, const GmnFraction& last) override
    {
        add("tagEnd #" + std::to_string(number) + " @" + frac(end) + " last " + frac(last));
    }
    void parseError(int64_t line, int64_t column, std::string_view message) override
    {
        add("error " + std::to_string(line) + ":" + std::to_string(column) + " " + std::string(message));
    }

private:
    void add(std::string line) { lines.push_back(std::move(line) + " at " + m_position()); }
    std::function<std::string()> m_position;
};

template <class Source>
std::string positionOf(const Source* source)
{
    return source == nullptr ? "none" : std::to_string(source->line()) + ":" + std::to_string(source->column());
}

std::vector<std::string> parsedCalls(std::string_view text, int32_t mode)
{
    const GmnParser* running = nullptr;
    Calls calls([&] { return positionOf(running); });
    GmnParser parser(calls, mode);
    running = &parser;
    EXPECT_EQ(parser.parse(text), GmnParser::Accepted) << text;
    return calls.lines;
}

TEST(GmnParseTape, EveryModeIsGivenWhatItsParseReports)
{
    // Grace ranges (which hold time still), chords with tags on their members,
    // arguments of every type with units, instance numbers, nested ranges,
    // unknown names and stray characters (messages), comments and line ends of
    // both kinds, several sequences, and "negempty" running time back.
    const std::vector<std::string> texts = {
        "[ c d e f ]",
        "[ \\clef<\"g\"> \\key<1> \\meter<\"4/4\"> c1/4 d/8. e.. | \\bar f*3/8 _ ]",
        "[ \\grace( c/16 d ) e \\graceBegin f g \\graceEnd a ]",
        "[ { c, \\acc( e& ), g# } { d, \\stemsUp f } \\tie( c/2 c ) ]",
        "[ \\staffFormat<style=\"standard\", size=3pt> \\text<\"x\", dy=-2.5hs, 7> \\pageFormat<21cm, 29.7cm> c ]",
        "[ \\slurBegin:2 c \\slur( \\beam( d e ) f ) \\slurEnd:2 g ]",
        "[ x c y3 ] @",
        "(* a comment *) { [ c d ],\r\n [ \\clef<f> e % to the end\n f ],\n[ \\staff<2> negempty g empty ] }",
        "[ \\tempo<\"Allegro\", \"1/4=120\"> c \\grace<2>( d ) { e, g } \\cresc( f g ) ]",
    };
    for (const std::string& text : texts) {
        GmnParseTape tape;
        {
            const GmnParser* running = nullptr;
            Calls ignored([&] { return positionOf(running); });
            GmnParseTape::Recorder recorder(tape, ignored);
            GmnParser parser(recorder, GmnParser::Everything);
            recorder.setParser(&parser);
            running = &parser;
            ASSERT_EQ(parser.parse(text), GmnParser::Accepted) << text;
            // What the recorder passes on is the parse itself.
            EXPECT_EQ(ignored.lines, parsedCalls(text, GmnParser::Everything)) << text;
        }
        for (const int32_t mode : {GmnParser::Everything, GmnParser::Marks, GmnParser::Layout, GmnParser::Signatures}) {
            ASSERT_TRUE(GmnParseTape::replays(mode));
            Calls replayed([&] { return positionOf(&tape); });
            tape.replay(replayed, mode);
            EXPECT_EQ(replayed.lines, parsedCalls(text, mode)) << text << " in mode " << mode;
            // A tape is given as often as asked.
            Calls again([&] { return positionOf(&tape); });
            tape.replay(again, mode);
            EXPECT_EQ(again.lines, replayed.lines) << text << " in mode " << mode;
        }
        EXPECT_EQ(positionOf(&tape), "0:0");
    }
    // A mode that lets no grace tag through times the notes otherwise.
    EXPECT_FALSE(GmnParseTape::replays(7));
}

}  // namespace gmn_parse_tape_test
}  // namespace
}  // namespace tessarel
