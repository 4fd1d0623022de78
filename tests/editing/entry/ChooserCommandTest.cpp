// The typed command: what the command table makes of it, the readers of key,
// meter and dots, and how the field's text becomes the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/entry/Chooser.h"
#include "editing/entry/Click1.h"
#include "document/entry/EntryContext.h"
#include "model/measures/MeasureMaster.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

struct CommandCase {
    std::string text;
    int32_t code;
};

int32_t codeOf(const std::string& text)
{
    Chooser chooser;
    chooser.setCommand(text);
    return chooser.check1Click();
}

TEST(ChooserCommand, TheTableNamesTheObjectOfEveryCommand)
{
    const std::vector<CommandCase> cases {
        // Notes, rests, grace and Tolvek values.
        {"q", 67}, {"d", 64}, {"w", 65}, {"h", 66}, {"e", 68}, {"s", 69}, {"t", 70}, {"x", 71}, {"z", 72},
        {"re.", 84}, {"rd", 80}, {"rz", 88}, {"rv", 89}, {"ry", 0}, {"r", 0},
        {"gq", 167}, {"gz", 0}, {"&z", 172}, {"&rw", 310}, {"&rz", 317}, {"&rd", 0}, {"&nl", 392}, {"&nz", 0},
        {"Nl", 372}, {"nd", 364}, {"Nz", 0},
        // Dynamics: the letters after the first decide, "sfx" is still sf.
        {"s", 69}, {"sf", 52}, {"sfx", 52}, {"sfz", 51}, {"sfp", 55}, {"sffz", 53}, {"sffp", 39},
        {"f", 43}, {"ff", 42}, {"fff", 41}, {"ffff", 40}, {"fp", 50}, {"fpp", 56}, {"fppp", 57}, {"fz", 54},
        {"ffp", 58}, {"ffpp", 59}, {"ffppp", 60}, {"fffp", 61}, {"fffpp", 62}, {"fffppp", 63},
        {"p", 46}, {"pp", 47}, {"ppp", 48}, {"pppp", 49}, {"p5", 285}, {"mf", 44}, {"mp", 45}, {"m", 0},
        // Fermatas, ornaments, bowing.
        {"fer", 204}, {"feru", 205}, {"fe", 204}, {"mo", 211}, {"mor", 212}, {"tu", 210}, {"tr", 232},
        {"db", 221}, {"ub", 220}, {"u", 0}, {"lv", 290}, {"lvv", 291}, {"l", 0},
        // Clefs: for "!bass" the fourth character decides first.
        {"!bass", 427}, {"!b", 111}, {"!bar", 423}, {"!bar 2", 426}, {"!a", 112}, {"!tn", 113}, {"!tt", 115},
        {"!t 8", 114}, {"!t 1", 420}, {"!t", 110}, {"!b 8", 116}, {"!b 1", 421}, {"!p", 117}, {"!p2", 428},
        {"!f", 422}, {"!m", 424}, {"!s", 425}, {"!x", 0},
        // Barlines and repeats.
        {"|", 0}, {"|.", 305}, {".|", 306}, {".|.", 307}, {"||", 304}, {"|||", 318}, {"bl", 300}, {"bl-", 301},
        {"dbl", 303}, {"b3", 288}, {"b", 0},
        // Articulations and marks.
        {".", 241}, {".>", 250}, {"._", 248}, {">", 240}, {">.", 249}, {">_", 251}, {"_", 242}, {"_.", 247},
        {"_>", 252}, {"^", 243}, {"^^", 244}, {"'", 245}, {"''", 246}, {"+", 253}, {"o", 254},
        {"@s", 131}, {"@s1", 136}, {"@s3", 135}, {"@f", 133}, {"@f1", 137}, {"@f3", 138}, {"@n", 132},
        {"@ds", 130}, {"@d", 134}, {"@", 0},
        // Everything else of the table.
        {"$", 200}, {"%", 206}, {"(", 6}, {")", 156}, {"*", 231}, {",", 202}, {"-st", 608}, {"-s", 0},
        {"/", 154}, {"3/4", 105}, {":a", 280}, {";a", 280}, {"?", 460}, {"F6", 104}, {"Lla", 100},
        {"[", 0}, {"[1", 289}, {"a", 0}, {"a1", 289}, {"]", 0}, {"]7", 284}, {"\\", 295}, {"co", 201},
        {"c/", 118}, {"c", 119}, {"i", 190}, {"i4", 194}, {"k", 106}, {"{", 9}, {"}", 155}, {"~", 287},
        // Characters without a routine of their own, and R, whose routine makes nothing.
        {"R", 0}, {"A", 0}, {"y", 0}, {"j", 0}, {"v", 0}, {"#", 0}, {"=", 0}, {"`", 0}, {"\"", 0},
        {"", 0}, {" q", 0},
    };
    for (const CommandCase& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(codeOf(entry.text), entry.code);
    }
}

TEST(ChooserCommand, OnlyTheCharactersOfTheTableAreCommands)
{
    // U+0171 and U+0165 end in the codes of "q" and "e"; U+FF51 is a wide q.
    for (const std::string text : {"\u0171", "\u0165", "\uFF51", "\u00e9", "\xff", "\x80q"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(codeOf(text), 0);
    }
    Chooser chooser;
    chooser.setCommand("q\u0171.");
    EXPECT_EQ(chooser.check1Click(), 67);
    // The foreign character keeps its place, so the dot does not join the note.
    EXPECT_EQ(chooser.curCom()[1], Click1::foreignCharacter);
    EXPECT_EQ(chooser.curCom()[2], '.');
    EXPECT_EQ(chooser.curCom()[3], '\0');
}

// A character of three UTF-8 bytes (U+2669, U+20AC, U+FF51) or four (U+1D15F)
// takes one place of the command, like any other character; its bytes do not
// push the characters after it along.
TEST(ChooserCommand, ACharacterOfSeveralBytesTakesOnePlace)
{
    constexpr char F = Click1::foreignCharacter;
    struct Case {
        const char* text;
        std::string expected;
        int32_t code;
        int32_t dots;
    };
    for (const Case& row : {
             Case {"q\u2669.", std::string {'q', F, '.'}, 67, 1},
             Case {"q\uFF51\u20AC..", std::string {'q', F, F, '.', '.'}, 67, 2},
             Case {"f\u20ACp", std::string {'f', F, 'p'}, 43, 0},
             Case {"ff\U0001D15Fp", std::string {'f', 'f', F, 'p'}, 42, 0},
             Case {"\u20ACq", std::string {F, 'q'}, 0, 0},
         }) {
        SCOPED_TRACE(row.text);
        Chooser chooser;
        chooser.setCommand(row.text);
        const std::string read(chooser.curCom().data(), row.expected.size());
        EXPECT_EQ(read, row.expected);
        for (std::size_t i = row.expected.size(); i < Click1::commandLength; ++i)
            EXPECT_EQ(chooser.curCom()[i], '\0') << i;
        EXPECT_EQ(chooser.check1Click(), row.code);
        EXPECT_EQ(chooser.searchForDots(), row.dots);
    }
    // Twenty-four three-byte characters fill the buffer; what follows is cut off.
    std::string many;
    for (int i = 0; i < 24; ++i)
        many += "\u20AC";
    Chooser chooser;
    chooser.setCommand(many + "q.");
    for (std::size_t i = 0; i < Click1::commandLength; ++i)
        EXPECT_EQ(chooser.curCom()[i], F) << i;
    EXPECT_EQ(chooser.searchForDots(), 0);
}

TEST(ChooserCommand, TheBufferKeepsTheFirst24Characters)
{
    Chooser chooser;
    const std::string thirty = "Labcdefghijklmnopqrstuvwxyz123";
    chooser.setCommand(thirty);
    chooser.parseCommand();
    EXPECT_EQ(std::string(chooser.curCom().begin(), chooser.curCom().end()), thirty.substr(0, 24));
    EXPECT_EQ(chooser.check1Click(), 100);

    chooser.setCommand("q");
    for (std::size_t i = 1; i < Click1::commandLength; ++i)
        EXPECT_EQ(chooser.curCom()[i], '\0') << i;
}

TEST(ChooserCommand, TheNextKeyReplacesTheCommandOnlyAfterACreation)
{
    Chooser chooser;
    EXPECT_TRUE(chooser.clearCommand());
    chooser.passCommand("q");
    chooser.passCommand("e");
    EXPECT_EQ(chooser.commandField(), "qe");
    chooser.setClearCommand(true);
    chooser.passCommand("e");
    EXPECT_EQ(chooser.commandField(), "e");
    chooser.addCommand(".");
    EXPECT_EQ(chooser.commandField(), "e.");
    EXPECT_FALSE(chooser.clearCommand());
    EXPECT_EQ(chooser.lastQKSteps(), 4);
}

TEST(ChooserCommand, KeysMetersAndDots)
{
    struct KeyCase {
        std::string text;
        int32_t key;
    };
    const std::vector<KeyCase> keys {{"kc", 0}, {"kc#", 7}, {"kcb", -7}, {"kcx", 0}, {"kg", 1}, {"kgb", -6},
        {"kg#", 1}, {"kdb", -5}, {"kab", -4}, {"keb", -3}, {"kbb", -2}, {"kb", 5}, {"kf", -1}, {"kf#", 6},
        {"kfb", -1}, {"knf#", 106}, {"kneb", 97}, {"knc", 100}, {"kx", 0}, {"k", 0}, {"kn", 0}};
    for (const KeyCase& entry : keys) {
        Chooser chooser;
        chooser.setCommand(entry.text);
        EXPECT_EQ(chooser.parseKeySig(), entry.key) << entry.text;
    }

    Chooser chooser;
    chooser.setCommand("..q...");
    EXPECT_EQ(chooser.searchForDots(), 5);
    chooser.setCommand("12/16");
    EXPECT_EQ(chooser.getNumerator(), 12);
    EXPECT_EQ(chooser.getDenominator(), 16);
    chooser.setCommand("7");
    EXPECT_EQ(chooser.getDenominator(), 0);
}

// Every reader of the command over every command of two characters and over
// long random ones, with and without the tie rule: each ends, stays inside the
// buffer and the duration list, and grows the score only within its limit.
TEST(ChooserCommand, AnyCommandIsReadSafely)
{
    test::MeterScore on(6, 8, 2);
    EntryContext context(on.score);
    context.setCursor(1, 5.5f);
    Chooser chooser;
    auto readAll = [&](const std::string& text) {
        chooser.setCommand(text);
        const int32_t code = chooser.check1Click();
        int32_t numerator = 0;
        int32_t denominator = 0;
        chooser.parseTimeSig(numerator, denominator);
        const int32_t key = chooser.parseKeySig();
        const Chooser::DurList& list = chooser.parseDuration(context);
        int32_t values = 0;
        while (values < Chooser::maxDurValues && list[static_cast<std::size_t>(values)].duration != 0.0f)
            ++values;
        EXPECT_EQ(list[static_cast<std::size_t>(values)].duration, 0.0f) << text;
        EXPECT_GE(code, 0) << text;
        EXPECT_TRUE((key >= -7 && key <= 7) || (key >= 93 && key <= 107)) << text << " " << key;
    };
    for (int32_t rule : {0, 1}) {
        chooser.setTieRule(rule);
        for (char first = 32; first < 127; ++first) {
            for (char second = 32; second < 127; ++second)
                readAll(std::string {first, second});
        }
        uint32_t seed = 2024u + static_cast<uint32_t>(rule);
        for (int32_t i = 0; i < 3000; ++i) {
            std::string text;
            const std::size_t length = 1 + i % 30;
            for (std::size_t k = 0; k < length; ++k) {
                seed = seed * 1664525u + 1013904223u;
                text.push_back(static_cast<char>(seed >> 24));
            }
            readAll(text);
        }
    }
    EXPECT_LE(on.store->measureCount(), 2 + 11 * 2);
}

}  // namespace
}  // namespace tessarel
