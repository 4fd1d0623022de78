/*
 * Turns a typed entry command into the number of the object to create. routineCodeOf looks the
 * first character up in a table of function pointers, and the routine found there reads later
 * characters to tell apart commands that begin alike. The routines answer with a code alone; the
 * key, the meter and the dot count come from separate readers of the same command. Nothing is kept
 * between calls, so they may come in any order. Many routines test a prefix and ignore whatever
 * follows it.
 */
#include "editing/entry/Click1.h"

#include <string>

namespace tessarel {

namespace {

using Command = Click1::Command;

// Lets a routine look ahead at any position without first checking the length; a full command has
// no terminating zero to stop at.
char click1Char(const Command& command, std::size_t index)
{
    return Click1::at(command, index);
}

bool click1IsDigit(char c)
{
    // A plain ASCII range test, so the answer does not depend on the locale and a negative char is
    // simply no digit.
    return c >= '0' && c <= '9';
}

// The note letters of the grace and Tolvek families: d w h q e s t x (z, l)
// give consecutive codes from a base.
int32_t click1ValueLetter(char c, int32_t base, bool withZ, bool withL)
{
    switch (c) {
    case 'd': return base;
    case 'w': return base + 1;
    case 'h': return base + 2;
    case 'q': return base + 3;
    case 'e': return base + 4;
    case 's': return base + 5;
    case 't': return base + 6;
    case 'x': return base + 7;
    // z and l share the ninth code, base + 8, so a family may switch on only one of them. A letter
    // the family lacks gives 0. With base 80 and z allowed, 'q' gives 83 and 'z' gives 88.
    case 'z': return withZ ? base + 8 : 0;
    case 'l': return withL ? base + 8 : 0;
    default: return 0;
    }
}

// The leading decimal integer of text; 0 without leading digits.
int32_t click1LeadingNumber(const std::string& text)
{
    int32_t value = 0;
    for (char c : text) {
        if (!click1IsDigit(c))
            break;
        // Relies on short input: the callers pass five characters at most, so the value stays
        // within 99999.
        value = value * 10 + (c - '0');
    }
    return value;
}

constexpr std::array<Click1::Routine, 96> click1BuildTable()
{
    std::array<Click1::Routine, 96> table {};
    // A character that gets no entry below, such as 'j', 'v', 'y' or '#', keeps this routine, so
    // each slot can be called without a null test.
    table.fill(&Click1::nullProc);
    // The slot is the character code minus 32: '!' is 33 and goes to slot 1, '~' is 126 and goes
    // to slot 94. A character outside 32 to 127 would index past the table.
    auto set = [&table](char c, Click1::Routine routine) { table[static_cast<std::size_t>(c - 32)] = routine; };
    set('!', &Click1::smallClefs);
    set('$', &Click1::signa);
    set('%', &Click1::repeat);
    set('&', &Click1::globals);
    set('\'', &Click1::oldText);
    set('(', &Click1::brace);
    set(')', &Click1::brace);
    set('*', &Click1::pedOff);
    set('+', &Click1::plus);
    set(',', &Click1::comma);
    set('-', &Click1::dashProc);
    set('.', &Click1::dot1);
    set('/', &Click1::slash);
    // A meter can start with any digit, so all ten lead to one routine.
    for (char c = '0'; c <= '9'; ++c)
        set(c, &Click1::numbers);
    set(':', &Click1::luteStaff);
    set(';', &Click1::luteChars);
    set('>', &Click1::accent);
    set('?', &Click1::hook);
    set('@', &Click1::accs);
    set('F', &Click1::figuredBass);
    set('L', &Click1::lyrics);
    set('N', &Click1::tolvek);
    set('R', &Click1::rehearsal);
    set('[', &Click1::brackLProc);
    set('\\', &Click1::trem);
    set(']', &Click1::brackRProc);
    set('^', &Click1::hat);
    set('_', &Click1::tenuto1);
    set('a', &Click1::parsea1);
    set('b', &Click1::parseb1);
    set('c', &Click1::parsec1);
    set('d', &Click1::parsed1);
    set('e', &Click1::parsee1);
    set('f', &Click1::parsef1);
    set('g', &Click1::parseg1);
    set('h', &Click1::parseh1);
    set('i', &Click1::parsei1);
    set('k', &Click1::parsek1);
    set('l', &Click1::parsel1);
    set('m', &Click1::parsem1);
    set('n', &Click1::parsen1);
    set('o', &Click1::parseo1);
    set('p', &Click1::parsep1);
    set('q', &Click1::parseq1);
    set('r', &Click1::parser1);
    set('s', &Click1::parses1);
    set('t', &Click1::parset1);
    set('u', &Click1::parseu1);
    set('w', &Click1::parsew1);
    set('x', &Click1::parsex1);
    set('z', &Click1::parsez1);
    set('{', &Click1::cBrace);
    set('}', &Click1::cBrace);
    set('|', &Click1::piper);
    set('~', &Click1::hatProc);
    return table;
}

}  // namespace

const std::array<Click1::Routine, 96> Click1::click1Array = click1BuildTable();

// The order is a contract: a button tag is an index here, so inserting or moving a string shifts
// the tags behind it. "." stands at 75 as a command of its own, which dot1 answers with 241, and
// again at 96 as a suffix.
const std::array<std::string_view, 99> Click1::commandText {"d", "w", "h", "q", "e", "s", "t", "x", "h.", "q.",
    "e.", "s.", "rd", "rw", "rh", "rq", "re", "rs", "rt", "rx", "rh.", "rq.", "re.", "rv", "&d", "&w", "&h", "&q",
    "&e", "&s", "&t", "&x", "&h.", "&q.", "&e.", "&s.", "gd", "gw", "gh", "gq", "ge", "gs", "gt", "gx", "$", "coda",
    "fer", "feru", "ffff", "fff", "ff", "f", "mf", "mp", "p", "pp", "ppp", "pppp", "fp", "sfp", "sf", "fz", "sfz",
    "sffz", ",", "%", "ped", "*", "db", "ub", "mo", "mor", "lv", "lvv", ">", ".", "_", "^", "^^", "_.", "._", ">.",
    ".>", ">_", "_>", "'", "''", "+", "o", "bl", "dbl", "||", "bl-", ".|", "|.", ".|.", ".", "..", ""};

int32_t Click1::routineCodeOf(const Command& command)
{
    // Unsigned, so that a byte above 127 compares as a large number even where char is signed.
    const auto c = static_cast<unsigned char>(command[0]);
    // Turns away the zero of an empty command, the space and foreignCharacter. What remains gives
    // slots 1 to 94, so the lookup stays inside the table.
    if (c < 33 || c > 126)
        return 0;
    return click1Array[c - 32](command);
}

// ---- Readers -----------------------------------------------------------------------

int32_t Click1::parseKeySig(const Command& command)
{
    // Index 0 holds the command letter and is not looked at. "kbb" gives -2, "knbb" gives 98 and
    // "knc" gives 100.
    std::size_t letter = 1;
    int32_t cancel = 0;
    if (click1Char(command, 1) == 'n') {
        letter = 2;
        cancel = 100;
    }
    const char accidental = click1Char(command, letter + 1);
    int32_t key = 0;
    switch (click1Char(command, letter)) {
    // An accidental that a letter's case does not test is ignored, so "kg#" reads like "kg" and
    // gives 1.
    case 'c': key = accidental == '#' ? 7 : accidental == 'b' ? -7 : 0; break;
    case 'g': key = accidental == 'b' ? -6 : 1; break;
    case 'd': key = accidental == 'b' ? -5 : 2; break;
    case 'a': key = accidental == 'b' ? -4 : 3; break;
    case 'e': key = accidental == 'b' ? -3 : 4; break;
    case 'b': key = accidental == 'b' ? -2 : 5; break;
    case 'f': key = accidental == '#' ? 6 : -1; break;
    // No key letter: no key, and nothing to cancel either.
    default: return 0;
    }
    return key + cancel;
}

void Click1::parseTimeSig(const Command& command, int32_t& numerator, int32_t& denominator)
{
    // Each fraction gets its own base-40 place. "3/8+2/8" gives the numerator 3 + 2 x 40 = 83 and
    // the denominator 8 + 8 x 40 = 328. A part of 40 or more would run into the next place.
    static constexpr int32_t weights[3] = {1, 40, 1600};
    int32_t part = 0;
    bool inDenominator = false;
    std::string number;
    auto store = [&](int32_t& target) {
        const int32_t value = click1LeadingNumber(number) * weights[part];
        // The first part overwrites what the caller had there; later parts add to it.
        target = part == 0 ? value : target + value;
        number.clear();
    };
    for (std::size_t i = 0; i < commandLength && command[i] != '\0'; ++i) {
        const char c = command[i];
        if (c == '/') {
            store(numerator);
            inDenominator = true;
        } else if (c == '+') {
            store(denominator);
            inDenominator = false;
            // There are three weights only, so reading ends at the third "+" and a fourth fraction
            // is ignored.
            if (++part == 3)
                return;
        } else if (number.size() < 5) {
            // Characters past the fifth are dropped, which keeps the largest part, 99999 x 1600 =
            // 159984000, within int32_t.
            number.push_back(c);
        }
    }
    // The last number has no separator behind it, so it is stored here. With nothing pending, as
    // in "3/", the denominator stays as the caller set it.
    if (!number.empty())
        store(inDenominator ? denominator : numerator);
}

int32_t Click1::getNumerator(const Command& command)
{
    // Takes two characters at most and stops at the slash: "12/8" gives 12. The result is the
    // plain number, not the packed form of parseTimeSig.
    std::string digits;
    for (std::size_t i = 0; i < 2 && command[i] != '/' && command[i] != '\0'; ++i)
        digits.push_back(command[i]);
    return click1LeadingNumber(digits);
}

int32_t Click1::getDenominator(const Command& command)
{
    for (std::size_t i = 0; i < commandLength && command[i] != '\0'; ++i) {
        if (command[i] != '/')
            continue;
        // Only the first slash counts. The two characters behind it may include a non-digit, which
        // ends the number: "3/8+2/8" gives 8 and "3/16" gives 16.
        const std::string digits {click1Char(command, i + 1), click1Char(command, i + 2)};
        return click1LeadingNumber(digits);
    }
    return 0;
}

int32_t Click1::searchForDots(const Command& command)
{
    int32_t dots = 0;
    // Counts a dot whatever its role in the command: "q." gives 1 and ".|." gives 2.
    for (char c : command)
        dots += c == '.' ? 1 : 0;
    return dots;
}

// ---- Routines ----------------------------------------------------------------------

int32_t Click1::nullProc(const Command&) { return 0; }
// R has a routine of its own, but rehearsal marks are not entered this way.
int32_t Click1::rehearsal(const Command&) { return 0; }

int32_t Click1::smallClefs(const Command& command)
{
    const char third = click1Char(command, 2);
    const char fourth = click1Char(command, 3);
    switch (click1Char(command, 1)) {
    case 'a': return 112;
    case 'f': return 422;
    case 'm': return 424;
    case 's': return 425;
    // The 2 may follow the p directly or one character later, so "!p2" and "!pr2" both give 428.
    case 'p': return third == '2' || fourth == '2' ? 428 : 117;
    case 't':
        if (third == 'n')
            return 113;
        if (third == 't')
            return 115;
        // From here the fourth character decides: "!tr8" gives 114, "!tr1" gives 420 and "!tr"
        // gives 110.
        if (fourth == '8')
            return 114;
        return fourth == '1' ? 420 : 110;
    case 'b':
        // The fourth character decides first: "!bass" is the F basso clef.
        if (fourth == 's')
            return 427;
        if (fourth == '8')
            return 116;
        if (fourth == '1')
            return 421;
        if (third != 'a')
            return 111;
        // Reached only with "!ba". The 2 may come after three or four letters: "!bar2" gives 426
        // and "!bar" gives 423.
        return click1Char(command, 4) == '2' || click1Char(command, 5) == '2' ? 426 : 423;
    default: return 0;
    }
}

int32_t Click1::signa(const Command&) { return 200; }
int32_t Click1::repeat(const Command&) { return 206; }

int32_t Click1::globals(const Command& command)
{
    const char second = click1Char(command, 1);
    if (second == 'r') {
        // "&rq" gives 309 + 3 = 312.
        const int32_t code = click1ValueLetter(click1Char(command, 2), 309, true, false);
        // The rests start at the whole: a "d" has none.
        return code == 309 ? 0 : code;
    }
    if (second == 'n')
        return click1ValueLetter(click1Char(command, 2), 384, false, true);
    // "&q" gives 164 + 3 = 167, the same code as "gq". z is known here but not in parseg1, so "&z"
    // gives 172 and "gz" gives 0.
    return click1ValueLetter(second, 164, true, false);
}

int32_t Click1::oldText(const Command& command) { return click1Char(command, 1) == '\'' ? 246 : 245; }
// Serves two slots of the table, so it reads the first character again to tell opening from
// closing.
int32_t Click1::brace(const Command& command) { return command[0] == '(' ? 6 : 156; }
int32_t Click1::pedOff(const Command&) { return 231; }
int32_t Click1::plus(const Command&) { return 253; }
int32_t Click1::comma(const Command&) { return 202; }

int32_t Click1::dashProc(const Command& command)
{
    // A dash without "st" behind it creates nothing.
    return click1Char(command, 1) == 's' && click1Char(command, 2) == 't' ? 608 : 0;
}

int32_t Click1::dot1(const Command& command)
{
    // The order of two signs matters: ".>" gives 250 here but ">." gives 249 in accent, and "._"
    // gives 248 here but "_." gives 247 in tenuto1.
    switch (click1Char(command, 1)) {
    case '>': return 250;
    case '_': return 248;
    case '|': return click1Char(command, 2) == '.' ? 307 : 306;
    default: return 241;
    }
}

int32_t Click1::slash(const Command&) { return 154; }
// The code does not depend on the digits; parseTimeSig, getNumerator and getDenominator read them
// from the same command.
int32_t Click1::numbers(const Command&) { return 105; }
int32_t Click1::luteStaff(const Command&) { return 280; }
// Same answer as luteStaff, so the code alone does not tell ':' from ';'.
int32_t Click1::luteChars(const Command&) { return 280; }

int32_t Click1::accent(const Command& command)
{
    switch (click1Char(command, 1)) {
    case '.': return 249;
    case '_': return 251;
    default: return 240;
    }
}

int32_t Click1::hook(const Command&) { return 460; }

int32_t Click1::accs(const Command& command)
{
    const char third = click1Char(command, 2);
    switch (click1Char(command, 1)) {
    // The codes do not follow the digits alike: "@s1" is 136 and "@s3" is 135, while "@f1" is 137
    // and "@f3" is 138. They cannot be computed from the digit.
    case 's': return third == '1' ? 136 : third == '3' ? 135 : 131;
    case 'f': return third == '1' ? 137 : third == '3' ? 138 : 133;
    case 'n': return 132;
    case 'd': return third == 's' ? 130 : 134;
    default: return 0;
    }
}

int32_t Click1::figuredBass(const Command&) { return 104; }
int32_t Click1::lyrics(const Command&) { return 100; }
// "Nq" gives 364 + 3 = 367 and "Nl" gives 372. parsen1 forwards here, so a lower-case n gives the
// same codes.
int32_t Click1::tolvek(const Command& command) { return click1ValueLetter(click1Char(command, 1), 364, false, true); }
// A lone "[" gives 0; any character behind it is enough for the code, which parsea1 shares.
int32_t Click1::brackLProc(const Command& command) { return click1Char(command, 1) != '\0' ? 289 : 0; }
int32_t Click1::trem(const Command&) { return 295; }
int32_t Click1::brackRProc(const Command& command) { return click1Char(command, 1) != '\0' ? 284 : 0; }
int32_t Click1::hat(const Command& command) { return click1Char(command, 1) == '^' ? 244 : 243; }

int32_t Click1::tenuto1(const Command& command)
{
    switch (click1Char(command, 1)) {
    case '.': return 247;
    case '>': return 252;
    default: return 242;
    }
}

int32_t Click1::parsea1(const Command& command) { return click1Char(command, 1) != '\0' ? 289 : 0; }

int32_t Click1::parseb1(const Command& command)
{
    const char second = click1Char(command, 1);
    // A lone b creates nothing, and a digit gives 288 whatever its value.
    if (second == 'l')
        return click1Char(command, 2) == '-' ? 301 : 300;
    return click1IsDigit(second) ? 288 : 0;
}

int32_t Click1::parsec1(const Command& command)
{
    switch (click1Char(command, 1)) {
    case 'o': return 201;
    case '/': return 118;
    default: return 119;
    }
}

int32_t Click1::parsed1(const Command& command)
{
    if (click1Char(command, 1) == 'b')
        return click1Char(command, 2) == 'l' ? 303 : 221;
    // Without a b behind it, d is a note letter. The letters d, w, h, q, e, s, t, x, z have the
    // codes 64 to 72 in that order, spread over separate routines, as d, s and t also begin other
    // commands.
    return 64;
}

int32_t Click1::parsee1(const Command&) { return 68; }

int32_t Click1::parsef1(const Command& command)
{
    const char third = click1Char(command, 2);
    const char fourth = click1Char(command, 3);
    const char fifth = click1Char(command, 4);
    switch (click1Char(command, 1)) {
    case 'e': return fourth == 'u' || fifth == 'u' ? 205 : 204;
    case 'z': return 54;
    case 'p':
        if (fourth == 'p')
            return 57;
        return third == 'p' ? 56 : 50;
    case 'f':
        // The longest form is tested first, since it contains the shorter ones: "ffp" gives 58,
        // "ffpp" 59 and "ffppp" 60.
        if (third == 'p') {
            if (fifth == 'p')
                return 60;
            return fourth == 'p' ? 59 : 58;
        }
        if (third == 'f') {
            if (fourth == 'f')
                return 40;
            // "fffp" gives 61, "fffpp" 62 and "fffppp" 63.
            if (fourth == 'p') {
                if (click1Char(command, 5) == 'p')
                    return 63;
                return fifth == 'p' ? 62 : 61;
            }
            return 41;
        }
        return 42;
    default: return 43;
    }
}

int32_t Click1::parseg1(const Command& command) { return click1ValueLetter(click1Char(command, 1), 164, false, false); }
int32_t Click1::parseh1(const Command&) { return 66; }

int32_t Click1::parsei1(const Command& command)
{
    const char second = click1Char(command, 1);
    // Reads a single digit: "i3" gives 193, "i12" gives 191, and both "i" and "i0" give 190.
    return second >= '1' && second <= '9' ? 190 + (second - '0') : 190;
}

// Says only that a key is wanted; parseKeySig reads which one.
int32_t Click1::parsek1(const Command&) { return 106; }

int32_t Click1::parsel1(const Command& command)
{
    if (click1Char(command, 1) != 'v')
        return 0;
    return click1Char(command, 2) == 'v' ? 291 : 290;
}

int32_t Click1::parsem1(const Command& command)
{
    switch (click1Char(command, 1)) {
    case 'f': return 44;
    case 'p': return 45;
    case 'o': return click1Char(command, 2) == 'r' ? 212 : 211;
    default: return 0;
    }
}

int32_t Click1::parsen1(const Command& command) { return tolvek(command); }
int32_t Click1::parseo1(const Command&) { return 254; }

int32_t Click1::parsep1(const Command& command)
{
    const char second = click1Char(command, 1);
    if (second == 'e')
        return 230;
    if (second == 'p') {
        // The plain dynamics run in one sequence over three routines, from "ffff" at 40 through
        // "mf" at 44 to "pppp" at 49.
        if (click1Char(command, 2) == 'p' && click1Char(command, 3) == 'p')
            return 49;
        return click1Char(command, 2) == 'p' ? 48 : 47;
    }
    return click1IsDigit(second) ? 285 : 46;
}

int32_t Click1::parseq1(const Command&) { return 67; }

int32_t Click1::parser1(const Command& command)
{
    const char second = click1Char(command, 1);
    // v is no letter of click1ValueLetter, so it is tested first; its 89 follows the family's last
    // code, 88 for "rz".
    if (second == 'v')
        return 89;
    return click1ValueLetter(second, 80, true, false);
}

int32_t Click1::parses1(const Command& command)
{
    // Anything but "sf" is the note letter, so "s." gives 69 and its dot is left to searchForDots.
    if (click1Char(command, 1) != 'f')
        return 69;
    switch (click1Char(command, 2)) {
    case 'z': return 51;
    case 'p': return 55;
    case 'f': {
        const char fourth = click1Char(command, 3);
        // "sffp" gives 39 and "sffz" 53; "sff" alone gives the same 52 as "sf".
        return fourth == 'p' ? 39 : fourth == 'z' ? 53 : 52;
    }
    default: return 52;
    }
}

int32_t Click1::parset1(const Command& command)
{
    switch (click1Char(command, 1)) {
    case 'u': return 210;
    case 'r': return 232;
    default: return 70;
    }
}

int32_t Click1::parseu1(const Command& command) { return click1Char(command, 1) == 'b' ? 220 : 0; }
int32_t Click1::parsew1(const Command&) { return 65; }
int32_t Click1::parsex1(const Command&) { return 71; }
int32_t Click1::parsez1(const Command&) { return 72; }
int32_t Click1::cBrace(const Command& command) { return command[0] == '{' ? 9 : 155; }

int32_t Click1::piper(const Command& command)
{
    switch (click1Char(command, 1)) {
    case '.': return 305;
    // A lone "|" creates nothing, "||" gives 304 and a third bar gives 318.
    case '|': return click1Char(command, 2) == '|' ? 318 : 304;
    default: return 0;
    }
}

// Bound to '~'; commands that begin with '^' go to hat.
int32_t Click1::hatProc(const Command&) { return 287; }

}  // namespace tessarel
