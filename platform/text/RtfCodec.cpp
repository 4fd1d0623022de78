/*
 * Turns rich text into RTF and back, alone or in an RTFD package that carries the pictures beside
 * the text. Reading is one pass: a stack of states follows the braces, control words change the
 * top state, and characters gather in a pending run that goes into a RichText when the style
 * changes, at a break or at a picture. The first failure is kept and ends the pass. Writing
 * collects the fonts and colours into tables and then puts out the style words that change from
 * run to run. A package is unpacked first, and its entries go to the reader so that picture names
 * in the text find their bytes.
 */
#include "platform/text/RtfCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "platform/DecodeBudget.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// Windows code page 1252 at 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr char32_t kRtfCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Outside the table the byte is its own code point, as in Latin-1: 0xE9 stays U+00E9.
char32_t rtfCodecFromCp1252(unsigned byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kRtfCp1252High[byte - 0x80];
    return byte;
}

// Returns -1 for anything that is not a hex digit, which lets the caller drop a broken escape.
int rtfCodecHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A family name and the styles that names such as "Helvetica-BoldOblique" carry.
struct RtfCodecFontName {
    std::string family;
    bool bold = false;
    bool italic = false;
};

// The name without the spaces before it and the spaces (and, for a font
// table's names, semicolons) after it. Cut in one step: a name of many
// thousand leading spaces, taken off one at a time, cost a pasted text seconds.
std::string rtfCodecTrimmed(std::string name, std::string_view trailing)
{
    // The end is cut first. Both callers count the space among the trailing characters, so the
    // last character kept is not a space and the search for the first one below cannot come back
    // empty.
    const std::size_t last = name.find_last_not_of(trailing);
    if (last == std::string::npos)
        return {};
    name.resize(last + 1);
    name.erase(0, name.find_first_not_of(' '));
    return name;
}

// Cuts at the last dash, and only when the part after it is a known style. "Times-Roman" becomes
// "Times", "Helvetica-BoldOblique" becomes "Helvetica" with bold and italic set, and a name with
// any other ending, or whose last dash is its first character, stays whole.
RtfCodecFontName rtfCodecSplitFontName(std::string name)
{
    name = rtfCodecTrimmed(std::move(name), " ;");
    RtfCodecFontName result {name, false, false};
    const std::size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0)
        return result;
    const std::string style = name.substr(dash + 1);
    // Searched for as part of the suffix, so that "BoldItalic" sets both flags.
    const bool bold = style.find("Bold") != std::string::npos;
    const bool italic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
    // Light and Medium lose their suffix without setting a flag, so that weight is not kept.
    if (bold || italic || style == "Roman" || style == "Regular" || style == "Light" || style == "Medium") {
        result.family = name.substr(0, dash);
        result.bold = bold;
        result.italic = italic;
    }
    return result;
}

// Where the characters of a group go: into the text, a font name, the colour table, nowhere, or a
// picture's file name.
enum class RtfCodecDestination { Text, FontTable, ColourTable, Skip, Attachment };

// What is in force inside one group. An opening brace copies the state and a closing brace drops
// the copy, so a change made in a group ends with it.
struct RtfCodecState {
    RtfCodecDestination destination = RtfCodecDestination::Text;
    // -1 means that no font was chosen; currentStyle() then looks for font 0.
    int32_t font = -1;
    float size = 12.0f;
    bool bold = false;
    bool italic = false;
    int32_t colour = 0;
    int32_t ucSkip = 1;
    TextAlignment alignment = TextAlignment::Left;
};

// A component of -1 was not given. An entry in which all three are -1, such as the one made by the
// usual leading ";" of a colour table, leaves the text in the default colour.
struct RtfCodecColourEntry {
    int red = -1;
    int green = -1;
    int blue = -1;
};

Colour rtfCodecColour(int red, int green, int blue)
{
    // Greys come back as the platform's grey colours, so black stays black.
    if (red == green && green == blue)
        return Colour::calibratedWhite(static_cast<float>(red) / 255.0f, 1.0f);
    return Colour::calibratedRGB(
        static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f, 1.0f);
}

// Reads one RTF text. Nothing resets the fields, so a reader serves for a single call of read().
class RtfCodecReader {
public:
    // The input, the entries and the budget are held by view, pointer and reference, so they must
    // outlive the reader. The entries may be null; pictures are then left out.
    RtfCodecReader(std::string_view input, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* entries,
        DecodeBudget& budget)
        : m_input(input), m_entries(entries), m_budget(budget)
    {
    }

    std::optional<RichText> read(std::string* error)
    {
        if (!m_input.starts_with("{\\rtf")) {
            fail("the text does not begin with {\\rtf");
        } else {
            parse();
        }
        if (!m_error.empty()) {
            if (error != nullptr)
                *error = m_error;
            return std::nullopt;
        }
        // The last characters are still pending, as no change of style or break came after them.
        flush();
        // Writers end the last paragraph with a break of its own.
        auto paragraphs = m_text.paragraphs();
        // Takes off all empty paragraphs at the end, but leaves at least one: "a\par\par" comes
        // back as the single paragraph "a".
        while (paragraphs.size() > 1 && paragraphs.back().runs.empty())
            paragraphs.pop_back();
        // Built anew from the shortened list, through the same appending calls. Pictures get their
        // index afresh from appendImage.
        RichText text;
        bool first = true;
        for (const TextParagraph& paragraph : paragraphs) {
            if (!first)
                text.appendParagraphBreak();
            first = false;
            text.setLastParagraphAlignment(paragraph.alignment);
            for (const RichTextRun& run : paragraph.runs) {
                if (run.image >= 0)
                    text.appendImage(m_text.images()[static_cast<std::size_t>(run.image)], run.style);
                else
                    text.append(run.text, run.style);
            }
        }
        text.normalise();
        // A text without characters keeps the font it would be typed in, which
        // only the attributes in force at the end of the document tell.
        if (text.empty() && m_text.images().empty())
            text.setPlainText("", m_closedOuter ? m_endStyle : currentStyle());
        return text;
    }

private:
    // Keeps the first reason, which later ones would only blur. Setting m_error also ends the loop
    // in parse(). The offset is where the reader stands, which may be just past the byte at fault.
    void fail(std::string reason)
    {
        if (m_error.empty())
            m_error = "RTF at byte " + std::to_string(m_at) + ": " + std::move(reason);
    }

    // The reference points into m_stack, so it must not be held across a push or a pop.
    RtfCodecState& state() { return m_stack.back(); }

    void parse()
    {
        // Each branch moves m_at on by at least one byte, so the loop comes to an end.
        while (m_at < m_input.size() && m_error.empty()) {
            const char c = m_input[m_at];
            if (c == '{') {
                ++m_at;
                // The base state counts too: with a limit of N, N - 1 groups can be open at once.
                if (static_cast<int32_t>(m_stack.size()) >= RtfCodec::maxNesting) {
                    fail("groups nested deeper than " + std::to_string(RtfCodec::maxNesting));
                    return;
                }
                // The new group starts with everything in force around it, its destination
                // included; that is how groups nested in a skipped one are skipped as well.
                m_stack.push_back(m_stack.back());
                m_skipAfterAttachment = false;
            } else if (c == '}') {
                ++m_at;
                endGroup();
                // The outermost group has closed, so whatever follows it is not read.
                if (m_stack.size() == 1 && m_closedOuter)
                    return;
            } else if (c == '\\') {
                ++m_at;
                controlWord();
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source only lay it out, and breaks in the text come from
                // control words. The writer relies on this when it puts a line end after \par.
                ++m_at;
            } else {
                ++m_at;
                plainByte(static_cast<unsigned char>(c));
            }
        }
    }

    // Closes a group. The state is copied before the pop, because what the group was decides what
    // is left to do once its parent is on top again.
    void endGroup()
    {
        // The base state is never popped, so state() has something to return.
        if (m_stack.size() <= 1) {
            m_closedOuter = true;
            return;
        }
        const RtfCodecState closing = m_stack.back();
        // Stores a last font name that had no ";" after it. With the ";" the name is already
        // stored and cleared, so it is not stored twice.
        if (closing.destination == RtfCodecDestination::FontTable && !m_fontName.empty())
            storeFont();
        // Two states mean that the outermost group is closing. Its style must be taken before the
        // pop, which leaves the plain base state on top.
        if (m_stack.size() == 2)
            m_endStyle = currentStyle();
        m_stack.pop_back();
        // A group nested in an attachment inherits the destination, so the picture ends only when
        // the parent is something else.
        if (closing.destination == RtfCodecDestination::Attachment &&
            state().destination != RtfCodecDestination::Attachment) {
            endAttachment();
        }
        if (m_stack.size() == 1)
            m_closedOuter = true;
    }

    void storeFont()
    {
        // A number already in the table may be defined again even when the table is full, as that
        // adds no entry.
        if (m_fonts.size() >= static_cast<std::size_t>(RtfCodec::maxTableEntries) &&
            !m_fonts.contains(m_fontNumber)) {
            fail("more than " + std::to_string(RtfCodec::maxTableEntries) + " fonts");
            return;
        }
        // Names gather as raw bytes and are made valid once complete, so a character of several
        // bytes is not judged in pieces.
        m_fonts[m_fontNumber] = rtfCodecSplitFontName(validUtf8(m_fontName));
        m_fontName.clear();
    }

    // Reads an optional minus sign and digits at m_at. has tells a word without a number from one
    // with 0, which is the difference between \b and \b0.
    int64_t readNumber(bool& has)
    {
        has = false;
        bool negative = false;
        if (m_at < m_input.size() && m_input[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        int64_t value = 0;
        int digits = 0;
        while (m_at < m_input.size() && m_input[m_at] >= '0' && m_input[m_at] <= '9') {
            // Ten digits are enough for the largest value allowed and cannot overflow 64 bits.
            // Further digits are read past without counting, and the result is then held to
            // 2147483647.
            if (digits < 10)
                value = value * 10 + (m_input[m_at] - '0');
            ++digits;
            ++m_at;
        }
        has = digits > 0;
        value = std::min<int64_t>(value, 2147483647);
        return negative ? -value : value;
    }

    void controlWord()
    {
        // A backslash that ends the input is dropped.
        if (m_at >= m_input.size())
            return;
        const char c = m_input[m_at];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++m_at;
            controlSymbol(c);
            return;
        }
        const std::size_t start = m_at;
        while (m_at < m_input.size() && m_at - start < 32 &&
               ((m_input[m_at] >= 'a' && m_input[m_at] <= 'z') || (m_input[m_at] >= 'A' && m_input[m_at] <= 'Z')))
            ++m_at;
        const std::string_view word = m_input.substr(start, m_at - start);
        bool has = false;
        const int64_t number = readNumber(has);
        // One space ends the word and belongs to it; a second one is text. "\b  x" gives " x".
        if (m_at < m_input.size() && m_input[m_at] == ' ')
            ++m_at;
        handleWord(word, has, number);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Goes by plainCharacter(), not character(), so that an escaped brace or backslash can
            // also be part of a font name or a picture's name.
            plainCharacter(static_cast<unsigned char>(c));
            break;
        case '~':
            character(0xA0);
            break;
        case '_':
            character(0x2011);
            break;
        case '\n':
        case '\r':
            // A backslash before a line end in the source is a paragraph break. Of "\r\n" the "\r"
            // makes the break here, and parse() then passes over the "\n", so there is one break.
            paragraphBreak();
            break;
        case '*':
            // An unknown destination: only its group's own words could say what it
            // is, and those we do not know.
            state().destination = RtfCodecDestination::Skip;
            break;
        case '\'': {
            // An escape cut short by the end of the input is dropped, and reading ends.
            if (m_at + 2 > m_input.size()) {
                m_at = m_input.size();
                return;
            }
            const int high = rtfCodecHexValue(m_input[m_at]);
            const int low = rtfCodecHexValue(m_input[m_at + 1]);
            m_at += 2;
            if (high < 0 || low < 0)
                return;
            // For \'e9 the digits are 14 and 9, which make 14 * 16 + 9 = 233.
            const auto byte = static_cast<unsigned>(high * 16 + low);
            if (m_skipAfterAttachment && byte == 0xAC) {
                m_skipAfterAttachment = false;
                return;
            }
            if (consumeSkip())
                return;
            // character() adds to the body text only, so an escape in a font name is added here.
            if (state().destination == RtfCodecDestination::FontTable) {
                appendUtf8(m_fontName, rtfCodecFromCp1252(byte));
                return;
            }
            character(rtfCodecFromCp1252(byte));
            break;
        }
        default:
            break;
        }
    }

    bool consumeSkip()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    // Applies one control word to the top state. The order of the tests matters: words that open a
    // destination come first, then those that mean something inside the current table or
    // attachment, so that the formatting words at the end are reached for body text alone. Words
    // not listed have no effect.
    void handleWord(std::string_view word, bool has, int64_t number)
    {
        RtfCodecState& s = state();
        const auto n32 = static_cast<int32_t>(std::clamp<int64_t>(number, -2147483647, 2147483647));
        static constexpr std::string_view skipped[] = {"info", "stylesheet", "pict", "header", "footer", "headerl",
            "headerr", "headerf", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl",
            "xmlnstbl", "generator", "themedata", "colorschememapping", "datastore", "latentstyles", "fldinst",
            "object", "filetbl", "revtbl", "pgdsctbl", "footnote", "bkmkstart", "bkmkend", "template"};
        // These groups hold something other than body text. Skipping lasts until the group closes,
        // and the text around it goes on as before.
        if (std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped)) {
            s.destination = RtfCodecDestination::Skip;
            return;
        }
        // Inside a skipped group even \fonttbl has no effect, so a nested table cannot add to the
        // real one.
        if (s.destination == RtfCodecDestination::Skip)
            return;
        if (word == "fonttbl") {
            s.destination = RtfCodecDestination::FontTable;
        } else if (word == "colortbl") {
            s.destination = RtfCodecDestination::ColourTable;
        } else if (word == "NeXTGraphic") {
            s.destination = RtfCodecDestination::Attachment;
            // Cleared at the start, so that a picture without a size or name does not take those
            // of the one before.
            m_attachmentName.clear();
            m_attachmentWidth = 0;
            m_attachmentHeight = 0;
        } else if (s.destination == RtfCodecDestination::Attachment) {
            if (word == "width")
                m_attachmentWidth = n32;
            else if (word == "height")
                m_attachmentHeight = n32;
        } else if (s.destination == RtfCodecDestination::FontTable) {
            // In the font table \f opens an entry; in the text it chooses one. A name still
            // waiting without its ";" is stored first, under the old number.
            if (word == "f") {
                if (!m_fontName.empty())
                    storeFont();
                m_fontNumber = n32;
            }
        } else if (s.destination == RtfCodecDestination::ColourTable) {
            // Held to 0 to 255, so that -1 is left to mean a component that was not given.
            const int value = std::clamp(n32, 0, 255);
            if (word == "red")
                m_colourEntry.red = value;
            else if (word == "green")
                m_colourEntry.green = value;
            else if (word == "blue")
                m_colourEntry.blue = value;
        } else if (word == "f") {
            s.font = n32;
        } else if (word == "fs") {
            // RTF gives sizes in half points: \fs24 is 12 points. A missing, zero or negative
            // number gives 12, and the largest size is 3276 / 2 = 1638 points.
            s.size = has && n32 > 0 ? static_cast<float>(std::min(n32, 3276)) / 2.0f : 12.0f;
        } else if (word == "b") {
            // \b and \b1 turn bold on, \b0 turns it off; \i works alike.
            s.bold = !has || number != 0;
        } else if (word == "i") {
            s.italic = !has || number != 0;
        } else if (word == "cf") {
            s.colour = n32;
        } else if (word == "plain") {
            // Resets the look of characters and leaves the alignment, while \pard below resets the
            // alignment and leaves the look.
            s.font = -1;
            s.size = 12.0f;
            s.bold = false;
            s.italic = false;
            s.colour = 0;
        } else if (word == "pard") {
            s.alignment = TextAlignment::Left;
        } else if (word == "ql") {
            s.alignment = TextAlignment::Left;
        } else if (word == "qr") {
            s.alignment = TextAlignment::Right;
        } else if (word == "qc") {
            s.alignment = TextAlignment::Center;
        } else if (word == "qj") {
            s.alignment = TextAlignment::Justified;
        } else if (word == "par" || word == "line") {
            // A paragraph is the one kind of line break that RichText has, so \line makes one too.
            paragraphBreak();
        } else if (word == "tab") {
            character('\t');
        } else if (word == "uc") {
            s.ucSkip = std::clamp(n32, 0, 8);
        } else if (word == "u") {
            unicode(number);
        } else if (word == "emdash") {
            character(0x2014);
        } else if (word == "endash") {
            character(0x2013);
        } else if (word == "bullet") {
            character(0x2022);
        } else if (word == "lquote") {
            character(0x2018);
        } else if (word == "rquote") {
            character(0x2019);
        } else if (word == "ldblquote") {
            character(0x201C);
        } else if (word == "rdblquote") {
            character(0x201D);
        }
    }

    void unicode(int64_t number)
    {
        auto value = static_cast<char32_t>(number < 0 ? number + 65536 : number);
        m_pendingSkip = state().ucSkip;
        if (value >= 0xD800 && value <= 0xDBFF) {
            m_highSurrogate = value;
            return;
        }
        if (value >= 0xDC00 && value <= 0xDFFF && m_highSurrogate != 0) {
            value = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (value - 0xDC00);
        }
        // Cleared after any other unit, so that a high half does not join a low half that comes
        // later in the text.
        m_highSurrogate = 0;
        characterNoSkip(value);
    }

    void plainByte(unsigned char byte)
    {
        if (consumeSkip())
            return;
        plainCharacter(byte);
    }

    void plainCharacter(unsigned char byte)
    {
        RtfCodecState& s = state();
        switch (s.destination) {
        case RtfCodecDestination::Skip:
            return;
        case RtfCodecDestination::FontTable:
            if (byte == ';')
                storeFont();
            else
                m_fontName += static_cast<char>(byte);
            return;
        case RtfCodecDestination::ColourTable:
            // The components came as control words; the ";" completes the entry. It is stored even
            // with nothing set, since \cf counts entries by position.
            if (byte == ';') {
                if (m_colours.size() >= static_cast<std::size_t>(RtfCodec::maxTableEntries)) {
                    fail("more than " + std::to_string(RtfCodec::maxTableEntries) + " colours");
                    return;
                }
                m_colours.push_back(m_colourEntry);
                m_colourEntry = {};
            }
            return;
        case RtfCodecDestination::Attachment:
            // The name gathers byte by byte, with the space that stands before \width;
            // endAttachment() trims it.
            m_attachmentName += static_cast<char>(byte);
            return;
        case RtfCodecDestination::Text:
            break;
        }
        // Bytes beyond ASCII outside escapes: UTF-8 as Cocoa's and our writers
        // never produce them, so taken as they come and made valid at the end.
        if (byte >= 0x80) {
            appendByte(static_cast<char>(byte));
            return;
        }
        characterNoSkip(byte);
    }

    void character(char32_t value)
    {
        if (consumeSkip())
            return;
        characterNoSkip(value);
    }

    void characterNoSkip(char32_t value)
    {
        if (state().destination != RtfCodecDestination::Text)
            return;
        // Control characters other than the tab are dropped. Line ends are among them, and so
        // append() finds none in a run.
        if (value < 0x20 && value != '\t')
            return;
        std::string bytes;
        appendUtf8(bytes, value);
        for (const char b : bytes)
            appendByte(b);
    }

    // The one way into the pending run. It charges the byte, starts a new run when the style has
    // changed, and keeps the paragraph's alignment up to date.
    void appendByte(char byte)
    {
        if (state().destination != RtfCodecDestination::Text)
            return;
        if (!m_budget.charge(1, 4)) {
            fail(m_budget.refusal("characters of text"));
            return;
        }
        const TextStyle style = currentStyle();
        // Must come before the new style is noted, as flush() writes the pending bytes in
        // m_pendingStyle.
        if (!m_pending.empty() && !(style == m_pendingStyle))
            flush();
        m_pendingStyle = style;
        m_pending += byte;
        // Set with every byte, so that \qc after \par still takes effect; the paragraph was made
        // with the alignment in force at the break.
        m_text.setLastParagraphAlignment(state().alignment);
    }

    // Works out the style from the top state and the tables read so far.
    TextStyle currentStyle() const
    {
        const RtfCodecState& s = m_stack.back();
        TextStyle style;
        style.size = s.size;
        style.bold = s.bold;
        style.italic = s.italic;
        // A number that is not in the table falls back to font 0, and without that to the default
        // family. Bold and italic can come from the control words or from the font's name: text in
        // "Helvetica-Bold" is bold without \b.
        if (const auto font = m_fonts.find(s.font); font != m_fonts.end()) {
            if (!font->second.family.empty())
                style.family = font->second.family;
            style.bold = style.bold || font->second.bold;
            style.italic = style.italic || font->second.italic;
        } else if (const auto first = m_fonts.find(0); first != m_fonts.end() && !first->second.family.empty()) {
            style.family = first->second.family;
        }
        // Colour 0 and numbers beyond the table leave the default colour.
        if (s.colour > 0 && static_cast<std::size_t>(s.colour) < m_colours.size()) {
            const RtfCodecColourEntry& entry = m_colours[static_cast<std::size_t>(s.colour)];
            // One component is enough for a real colour, and the others count as 0: an entry with
            // just \red255 is pure red.
            if (entry.red >= 0 || entry.green >= 0 || entry.blue >= 0)
                style.colour = rtfCodecColour(std::max(entry.red, 0), std::max(entry.green, 0), std::max(entry.blue, 0));
        }
        return style;
    }

    // Moves the pending bytes into the text as a run. It must be called before anything that has
    // to come after them, such as a break or a picture.
    void flush()
    {
        if (m_pending.empty())
            return;
        // A run costs far more than its characters: text that changes style at
        // every character is charged for every run it makes.
        const std::vector<RichTextRun>& before = m_text.paragraphs().back().runs;
        // Kept as a number because before refers to the live list, which append() may lengthen.
        const std::size_t runs = before.size();
        // A list grown by doubling holds its old records beside the new ones
        // for a moment: that is charged before it grows, and given back after.
        const bool newRun = before.empty() || before.back().image >= 0 || !(before.back().style == m_pendingStyle);
        // A full list has to move to grow: with 4 runs in room for 4, the 4 old records are
        // charged for that moment.
        const std::uint64_t growing = newRun && runs == before.capacity() ? runs * sizeof(RichTextRun) : 0;
        if (!m_budget.charge(growing)) {
            fail(m_budget.refusal("style runs"));
            return;
        }
        // append() also splits at line ends, which a run here never holds.
        m_text.append(validUtf8(m_pending), m_pendingStyle);
        m_budget.refund(growing);
        m_pending.clear();
        const std::vector<RichTextRun>& after = m_text.paragraphs().back().runs;
        // A lengthened run costs nothing more here, as its bytes were charged one by one in
        // appendByte().
        if (after.size() > runs && !m_budget.charge(1, RichText::runBytes(after.back())))
            fail(m_budget.refusal("style runs"));
    }

    void paragraphBreak()
    {
        if (state().destination != RtfCodecDestination::Text)
            return;
        if (!m_budget.charge(1, 64)) {
            fail(m_budget.refusal("paragraphs"));
            return;
        }
        // Without this the pending characters would land in the paragraph after the break.
        flush();
        m_text.appendParagraphBreak();
        // appendParagraphBreak() copies the last paragraph's alignment, while the state may hold a
        // newer one.
        m_text.setLastParagraphAlignment(state().alignment);
    }

    // Runs when a picture's group has closed, with its name and size collected. The picture is
    // added if an entry has that name; otherwise it leaves nothing in the text.
    void endAttachment()
    {
        m_skipAfterAttachment = true;
        if (m_entries == nullptr)
            return;
        const std::string name = rtfCodecTrimmed(validUtf8(m_attachmentName), " ");
        for (const auto& [entryName, bytes] : *m_entries) {
            if (entryName != name)
                continue;
            // The text before the picture must be in place first, or it would come after it.
            flush();
            // The sizes are in twentieths of a point: \width640 is 32 points. A negative size
            // becomes 0.
            TextImage image {name, bytes, static_cast<float>(std::max(m_attachmentWidth, 0)) / 20.0f,
                static_cast<float>(std::max(m_attachmentHeight, 0)) / 20.0f};
            m_text.appendImage(std::move(image), currentStyle());
            return;
        }
    }

    std::string_view m_input;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* m_entries;
    DecodeBudget& m_budget;
    std::size_t m_at = 0;
    std::string m_error;
    // The first state belongs to no group. It stays below the others and gives the outermost group
    // its starting values.
    std::vector<RtfCodecState> m_stack {RtfCodecState {}};
    bool m_closedOuter = false;
    // Kept by number, as a file may number its fonts with gaps.
    std::map<int32_t, RtfCodecFontName> m_fonts;
    int32_t m_fontNumber = 0;
    std::string m_fontName;
    std::vector<RtfCodecColourEntry> m_colours;
    RtfCodecColourEntry m_colourEntry;
    int32_t m_pendingSkip = 0;
    // The first half of a surrogate pair waiting for its second; 0 when there is none.
    char32_t m_highSurrogate = 0;
    std::string m_attachmentName;
    int32_t m_attachmentWidth = 0;
    int32_t m_attachmentHeight = 0;
    bool m_skipAfterAttachment = false;
    RichText m_text;
    // Bytes read but not yet in m_text, all of them in m_pendingStyle.
    std::string m_pending;
    TextStyle m_pendingStyle;
    TextStyle m_endStyle;
};

// Writes UTF-8 as RTF text in plain ASCII. It decodes by the lead byte alone, so the input must be
// valid UTF-8, which RichText sees to for its runs.
std::string rtfCodecEscaped(std::string_view utf8)
{
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        char32_t value = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            value = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            value = lead & 0x1Fu;
        }
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            value = (value << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3Fu);
        at += length;
        if (value == '\\' || value == '{' || value == '}') {
            out += '\\';
            out += static_cast<char>(value);
        } else if (value == '\t') {
            // The space ends the word, so that a letter or digit after it is not read as part of
            // it.
            out += "\\tab ";
        } else if (value < 0x20) {
            continue;
        } else if (value < 0x80) {
            out += static_cast<char>(value);
        } else {
            const auto unit = [&out](uint32_t code) {
                out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(code))) + "?";
            };
            if (value > 0xFFFF) {
                // Beyond 16 bits a character is split into two units: U+1F600 leaves 0xF600, whose
                // top part 0x3D and low part 0x200 give 0xD83D and 0xDE00.
                const uint32_t v = value - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(value);
            }
        }
    }
    return out;
}

// Brings a component from 0 to 1 onto 0 to 255, rounded: 0.5 gives 128. Values outside are held to
// the ends.
int rtfCodecComponent(float value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Gives the name under which a picture is both mentioned in the text and stored in the package.
// Both places must call it with the same index, or the reader would not find the picture.
// Characters that RTF would take for its own become "_", as do spaces, and "TXT.rtf" is kept for
// the text itself.
std::string rtfCodecImageName(const TextImage& image, std::size_t index)
{
    std::string name;
    for (const char c : image.name)
        name += (c == '\\' || c == '{' || c == '}' || c == ' ' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    if (name.empty() || name == "TXT.rtf")
        name = "image" + std::to_string(index + 1) + ".png";
    return name;
}

// Goes over the text twice: first to collect fonts and colours, then to write the body. The body
// is put after the tables at the end, because a reader needs the tables before the text that
// refers to them.
std::string rtfCodecWrite(const RichText& text, bool withImages)
{
    std::vector<std::string> fonts;
    std::vector<Colour> colours;
    const auto fontIndex = [&fonts](const std::string& family) {
        const auto found = std::find(fonts.begin(), fonts.end(), family);
        if (found != fonts.end())
            return static_cast<int>(found - fonts.begin());
        fonts.push_back(family);
        return static_cast<int>(fonts.size() - 1);
    };
    // Counts from 1, since the colour table opens with an empty entry that takes number 0. Fonts
    // count from 0.
    const auto colourIndex = [&colours](const Colour& colour) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == colour)
                return static_cast<int>(i + 1);
        colours.push_back(colour);
        return static_cast<int>(colours.size());
    };
    // Put in first, so that the starting font gets number 0, the one \deff0 names and the reader
    // falls back to. It also gives a text without runs a font in the table.
    fontIndex(text.styleAtStart().family);
    colourIndex(text.styleAtStart().colour);
    for (const TextParagraph& paragraph : text.paragraphs())
        for (const RichTextRun& run : paragraph.runs) {
            fontIndex(run.style.family);
            colourIndex(run.style.colour);
        }

    std::string body;
    // -1 equals no number in use, so the first run writes its font, size and colour in full.
    int font = -1;
    int size = -1;
    int colour = -1;
    bool bold = false;
    bool italic = false;
    bool firstParagraph = true;
    // Writes the words for what differs from the style before. The record carries over from one
    // paragraph to the next, which works because \pard leaves the look of characters alone.
    const auto setStyle = [&](const TextStyle& style) {
        std::string words;
        const int f = fontIndex(style.family);
        // In half points, so 12.5 points is written as 25.
        const int s = static_cast<int>(std::lround(style.size * 2.0f));
        const int c = colourIndex(style.colour);
        if (f != font)
            words += "\\f" + std::to_string(f);
        if (s != size)
            words += "\\fs" + std::to_string(s);
        if (style.bold != bold)
            words += style.bold ? "\\b" : "\\b0";
        if (style.italic != italic)
            words += style.italic ? "\\i" : "\\i0";
        if (c != colour)
            words += "\\cf" + std::to_string(c);
        font = f;
        size = s;
        colour = c;
        bold = style.bold;
        italic = style.italic;
        // The space ends the last word. Without it text that begins with a digit would run into
        // the number.
        if (!words.empty())
            body += words + " ";
    };
    // An empty line is written in the text's first style, found once.
    const TextStyle startStyle = text.styleAtStart();
    for (const TextParagraph& paragraph : text.paragraphs()) {
        // Goes between paragraphs and not after the last, so reading it back finds no extra one.
        if (!firstParagraph)
            body += "\\par\n";
        firstParagraph = false;
        // In the order of TextAlignment. Natural is written as left and so comes back as Left.
        static constexpr const char* alignments[] = {"\\ql", "\\qr", "\\qc", "\\qj", "\\ql"};
        body += "\\pard";
        body += alignments[std::clamp(static_cast<int>(paragraph.alignment), 0, 4)];
        body += " ";
        // Sets the style on a line without characters too. For an empty text this is how the font
        // gets through: the reader takes the style in force when the outermost group closes.
        if (paragraph.runs.empty())
            setStyle(startStyle);
        for (const RichTextRun& run : paragraph.runs) {
            setStyle(run.style);
            if (run.image >= 0) {
                // Writing plain RTF leaves pictures out of the text altogether.
                if (!withImages || static_cast<std::size_t>(run.image) >= text.images().size())
                    continue;
                const auto index = static_cast<std::size_t>(run.image);
                const TextImage& image = text.images()[index];
                body += "{{\\NeXTGraphic " + rtfCodecImageName(image, index) + " \\width" +
                        std::to_string(std::lround(image.width * 20.0f)) + " \\height" +
                        std::to_string(std::lround(image.height * 20.0f)) + "}\\'ac}";
                continue;
            }
            body += rtfCodecEscaped(run.text);
        }
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + rtfCodecEscaped(fonts[i]) + ";}";
    // The ";" right after the word makes the empty entry 0, the default colour.
    out += "}\n{\\colortbl;";
    for (const Colour& c : colours)
        out += "\\red" + std::to_string(rtfCodecComponent(c.red())) + "\\green" +
               std::to_string(rtfCodecComponent(c.green())) + "\\blue" + std::to_string(rtfCodecComponent(c.blue())) +
               ";";
    out += "}\n";
    out += body;
    out += "}\n";
    return out;
}

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void rtfCodecPut32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// The size is tested first, so that shorter data is never read past its end.
bool RtfCodec::looksLikeRtf(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 5 && std::memcmp(bytes.data(), "{\\rtf", 5) == 0;
}

bool RtfCodec::looksLikeRtfd(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "rtfd", 4) == 0;
}

std::string RtfCodec::writeRtf(const RichText& text)
{
    return rtfCodecWrite(text, false);
}

// The package is "rtfd", a zero, the number of entries, a length and name for each entry, then all
// the data lengths and last all the data. readRtfd() expects just this order.
std::vector<std::uint8_t> RtfCodec::writeRtfd(const RichText& text)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Named "TXT.rtf", the name by which readRtfd() looks for the text.
    entries.emplace_back("TXT.rtf", rtfCodecWrite(text, true));
    for (std::size_t i = 0; i < text.images().size(); ++i) {
        const TextImage& image = text.images()[i];
        entries.emplace_back(rtfCodecImageName(image, i), std::string(image.bytes.begin(), image.bytes.end()));
    }
    std::vector<std::uint8_t> out {'r', 't', 'f', 'd'};
    rtfCodecPut32(out, 0);
    rtfCodecPut32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        rtfCodecPut32(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    for (const auto& [name, data] : entries)
        rtfCodecPut32(out, static_cast<std::uint32_t>(data.size()));
    for (const auto& [name, data] : entries)
        out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Makes a budget from the size of the text; the overload below charges the caller's, so that
// several texts can share one limit.
std::optional<RichText> RtfCodec::readRtf(std::string_view rtf, std::string* error)
{
    DecodeBudget budget(rtf.size());
    return readRtfWithImages(rtf, nullptr, budget, error);
}

std::optional<RichText> RtfCodec::readRtf(std::string_view rtf, DecodeBudget& budget, std::string* error)
{
    return readRtfWithImages(rtf, nullptr, budget, error);
}

std::optional<RichText> RtfCodec::readRtfWithImages(std::string_view rtf,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* entries, DecodeBudget& budget,
    std::string* error)
{
    RtfCodecReader reader(rtf, entries, budget);
    return reader.read(error);
}

// Unpacks the entries in the order writeRtfd() puts them, then reads the text among them. Data
// that is cut short or does not fit is refused with the offset reached.
std::optional<RichText> RtfCodec::readRtfd(std::span<const std::uint8_t> bytes, std::string* error)
{
    std::size_t at = 0;
    const auto refuse = [&](const std::string& reason) -> std::optional<RichText> {
        if (error != nullptr)
            *error = "RTFD at byte " + std::to_string(at) + ": " + reason;
        return std::nullopt;
    };
    const auto get32 = [&](std::uint32_t& value) {
        // at never passes the end, so the subtraction cannot wrap. The lengths below are compared
        // with what is left in the same way, not added to at first.
        if (bytes.size() - at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += 4;
        return true;
    };
    if (!looksLikeRtfd(bytes))
        return refuse("the data does not begin with \"rtfd\"");
    at = 4;
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!get32(version) || !get32(count))
        return refuse("the package header is cut short");
    if (version != 0)
        return refuse("package version " + std::to_string(version) + " is not 0");
    // Checked before the count is used to size the lists below.
    if (count == 0 || count > static_cast<std::uint32_t>(maxPackageEntries))
        return refuse(std::to_string(count) + " entries; a package holds 1 to " + std::to_string(maxPackageEntries));
    DecodeBudget budget(bytes.size());
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries(count);
    for (auto& entry : entries) {
        std::uint32_t length = 0;
        if (!get32(length))
            return refuse("an entry name is cut short");
        if (length > maxEntryNameLength || length > bytes.size() - at)
            return refuse("an entry name of " + std::to_string(length) + " bytes does not fit");
        // Made valid here because the reader compares these names with ones from the text that
        // were made valid too.
        entry.first = validUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length));
        at += length;
    }
    // The data lengths come together after the last name, so they are read in a loop of their own.
    std::vector<std::uint32_t> lengths(count);
    for (std::uint32_t& length : lengths)
        if (!get32(length))
            return refuse("an entry length is cut short");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (lengths[i] > bytes.size() - at)
            return refuse("entry \"" + entries[i].first + "\" of " + std::to_string(lengths[i]) +
                          " bytes runs past the end");
        // Charged before the bytes are copied, so a refusal comes before the memory is taken.
        if (!budget.charge(lengths[i]))
            return refuse(budget.refusal("entry bytes"));
        entries[i].second.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + lengths[i]));
        at += lengths[i];
    }
    const auto text = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == "TXT.rtf"; });
    if (text == entries.end())
        return refuse("no entry \"TXT.rtf\"");
    const std::string rtf(text->second.begin(), text->second.end());
    // The same budget goes on to the text, so the entries' bytes and what the reader builds count
    // against one limit.
    return readRtfWithImages(rtf, &entries, budget, error);
}

}  // namespace tessarel
