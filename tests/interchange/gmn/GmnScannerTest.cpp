// The GMN scanner: tokens by state, blanks and comments skipped, the line and
// column counters the parser's messages carry.
#include "interchange/gmn/GmnScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace gmn_scanner_test {

struct Scanned {
    std::vector<std::string> tokens;
    std::vector<std::string> messages;
};

// Each token as a short text: its character, or its kind and value.
Scanned scanAll(std::string_view text)
{
    Scanned result;
    GmnScanner scanner(text, [&result](int64_t line, int64_t column, std::string_view message) {
        result.messages.push_back(std::to_string(line) + ":" + std::to_string(column) + " " + std::string(message));
    });
    for (int guard = 0; guard < 1000; ++guard) {
        const GmnScanner::Token token = scanner.next();
        switch (token.kind) {
        case GmnScanner::End: return result;
        case GmnScanner::Num: result.tokens.push_back("NUM " + std::to_string(token.integer)); break;
        case GmnScanner::TNum: result.tokens.push_back("TNUM " + std::to_string(token.integer)); break;
        case GmnScanner::Real: result.tokens.push_back("REAL " + std::to_string(token.real).substr(0, 4)); break;
        case GmnScanner::String: result.tokens.push_back("STRING " + token.text); break;
        case GmnScanner::Unit: result.tokens.push_back("UNIT " + token.text); break;
        case GmnScanner::TagId: result.tokens.push_back("TAG " + token.text); break;
        case GmnScanner::TagArgId: result.tokens.push_back("ARG " + token.text); break;
        case GmnScanner::NoteId: result.tokens.push_back("NOTE " + token.text); break;
        default: result.tokens.push_back(std::string(1, static_cast<char>(token.kind))); break;
        }
    }
    ADD_FAILURE() << "the scanner never ended";
    return result;
}

using Tokens = std::vector<std::string>;

TEST(GmnScanner, TokensByState)
{
    struct Row {
        const char* name;
        std::string text;
        Tokens tokens;
    };
    const Row rows[] = {
        {"notes and lengths", "[ c4 d/8 ]", {"[", "NOTE c", "NUM 4", "NOTE d", "/", "NUM 8", "]"}},
        {"milliseconds", "[c*500ms]", {"[", "NOTE c", "*", "TNUM 500", "]"}},
        {"seconds", "[c*2s]", {"[", "NOTE c", "*", "TNUM 2000", "]"}},
        {"a number then a letter", "[5m]", {"[", "NUM 5", "NOTE m", "]"}},
        {"a dot ending a number", "[4.]", {"[", "NUM 4", ".", "]"}},
        {"arguments", "[\\t<dx=2.5cm, -3>]",
            {"[", "TAG \\t", "<", "ARG dx", "=", "REAL 2.50", "UNIT cm", ",", "-", "NUM 3", ">", "]"}},
        {"a longer word is no unit", "[\\t<2pica>]", {"[", "TAG \\t", "<", "NUM 2", "ARG pica", ">", "]"}},
        {"nested block comment", "[ (* a (* b *) c *) c ]", {"[", "NOTE c", "]"}},
        {"line comment", "[ c % d\n e ]", {"[", "NOTE c", "NOTE e", "]"}},
        {"bar line", "[ c | d ]", {"[", "NOTE c", "TAG \\bar", "NOTE d", "]"}},
        {"escaped quote stays", "[\\t<\"a\\\" b\">]", {"[", "TAG \\t", "<", "STRING a\\\" b", ">", "]"}},
        {"parenthesis in arguments is no comment", "[\\t<(*1>]", {"[", "TAG \\t", "<", "NUM 1", ">", "]"}},
        {"tag with number", "[\\slur:2(c)]", {"[", "TAG \\slur", ":", "NUM 2", "(", "NOTE c", ")", "]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scanAll(row.text).tokens, row.tokens);
    }
}

TEST(GmnScanner, UnusableCharactersAreReportedAndSkipped)
{
    const Scanned inside = scanAll("[ C $ c ]");
    EXPECT_EQ(inside.tokens, (Tokens {"[", "NOTE c", "]"}));
    EXPECT_EQ(inside.messages, (std::vector<std::string> {"1:2 Unknown character", "1:4 Unknown character"}));
    const Scanned outside = scanAll("x [ ]");
    EXPECT_EQ(outside.messages, (std::vector<std::string> {"1:0 Unknown character"}));
}

TEST(GmnScanner, LineEndsSetTheColumn)
{
    // After CR LF the next character stands at column 4, after LF at column 1.
    EXPECT_EQ(scanAll("[c\r\nC]").messages, (std::vector<std::string> {"2:4 Unknown character"}));
    EXPECT_EQ(scanAll("[c\nC]").messages, (std::vector<std::string> {"2:1 Unknown character"}));
}

TEST(GmnScanner, UnterminatedCommentEndsTheInput)
{
    EXPECT_EQ(scanAll("[ c (* d").tokens, (Tokens {"[", "NOTE c"}));
}

TEST(GmnScanner, Utf16TextReadsAsAscii)
{
    const std::string text("\xFF\xFE[\0c\0]\0", 8);
    EXPECT_EQ(scanAll(text).tokens, (Tokens {"[", "NOTE c", "]"}));
}

TEST(GmnScanner, LongTokensHaveNoLimit)
{
    const std::string words(100000, 'a');
    const Scanned result = scanAll("[\\t<\"" + words + "\">]");
    ASSERT_EQ(result.tokens.size(), 6u);
    EXPECT_EQ(result.tokens[3].size(), std::string("STRING ").size() + words.size());
}

}  // namespace gmn_scanner_test
}  // namespace
}  // namespace tessarel
