/*
 * Keeps styled text as paragraphs of runs and changes it in place. Text comes in through append,
 * which makes it valid UTF-8, cuts it at line ends and lengthens the last run when the style
 * matches; the queries walk the paragraphs and join them again. Font and colour changes rewrite
 * the styles of the runs and then call normalise, because neighbours that differed before may now
 * be equal. A picture is a run that holds an index into one list for the whole document, so
 * setPlainText clears the paragraphs and that list together.
 */
#include "platform/text/RichText.h"

#include <utility>

#include "platform/text/Utf8Text.h"

namespace tessarel {

// Starts with one paragraph because lastParagraph() and alignment() read the ends of the vector
// without a check.
RichText::RichText() : m_paragraphs(1) {}

// The style is also kept as m_emptyStyle: an empty string makes no run, and styleAtStart() would
// otherwise answer with the default style.
RichText RichText::fromPlainText(std::string_view utf8, const TextStyle& style)
{
    RichText text;
    text.m_emptyStyle = style;
    text.append(utf8, style);
    return text;
}

namespace {

// A template, so that the lambda below can hand back a reference without a copy while the other
// caller passes a std::function. The line end goes before every paragraph but the first: "a"
// followed by an empty paragraph gives "a\n".
template <class RunText> std::string richTextJoined(const std::vector<TextParagraph>& paragraphs, RunText runText)
{
    std::string out;
    bool first = true;
    for (const TextParagraph& paragraph : paragraphs) {
        if (!first)
            out += '\n';
        first = false;
        for (const RichTextRun& run : paragraph.runs) {
            if (run.image >= 0)
                out += RichText::objectReplacement;
            else
                out += runText(run);
        }
    }
    return out;
}

}  // namespace

std::string RichText::plainText() const
{
    return richTextJoined(m_paragraphs, [](const RichTextRun& run) -> const std::string& { return run.text; });
}

std::string RichText::plainText(const std::function<std::string(const RichTextRun&)>& runText) const
{
    return richTextJoined(m_paragraphs, runText);
}

bool RichText::empty() const
{
    // Two paragraphs without runs still hold the break between them, so the text is not empty.
    if (m_paragraphs.size() > 1)
        return false;
    for (const RichTextRun& run : m_paragraphs.front().runs)
        if (run.image >= 0 || !run.text.empty())
            return false;
    return true;
}

std::size_t RichText::length() const
{
    // Counts on the joined text, so a break and a picture take one character each: "ab", a break
    // and a picture make 4. setFontOnRange counts positions the same way.
    return utf8Length(plainText());
}

int32_t RichText::numLines() const
{
    return empty() ? 0 : static_cast<int32_t>(m_paragraphs.size());
}

void RichText::setPlainText(std::string_view utf8)
{
    setPlainText(utf8, styleAtStart());
}

void RichText::setPlainText(std::string_view utf8, const TextStyle& style)
{
    // Read before assign() discards the paragraph that holds it.
    const TextAlignment kept = alignment();
    m_paragraphs.assign(1, TextParagraph {kept, {}});
    m_images.clear();
    m_emptyStyle = style;
    append(utf8, style);
}

void RichText::append(std::string_view utf8, const TextStyle& style)
{
    const std::string text = validUtf8(utf8);
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::string_view segment =
            std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!segment.empty()) {
            std::vector<RichTextRun>& runs = lastParagraph().runs;
            // Pictures are never lengthened, since a picture's run must keep its text empty.
            // Appending piece by piece in one style therefore still leaves a single run.
            if (!runs.empty() && runs.back().image < 0 && runs.back().style == style)
                runs.back().text += segment;
            else
                runs.push_back(RichTextRun {std::string(segment), style, -1});
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
        // "\r\n" is one line end: in "a\r\nb" end is 1 and at moves to 2, then to 3, for a single
        // break. This holds within one call; "\r" closing one call and "\n" opening the next make
        // two breaks.
        if (text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
        appendParagraphBreak();
    }
}

namespace {

// A string's heap block beyond the string itself, with the allocator's own
// bookkeeping; none while the text fits in the string.
std::size_t richTextHeapBytes(const std::string& text)
{
    constexpr std::size_t allocatorOverhead = 16;
    // The 1 is the terminating null, which capacity() leaves out.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 + allocatorOverhead : 0;
}

}  // namespace

std::size_t RichText::runBytes(const RichTextRun& run)
{
    // Twice the record: a list grown by doubling keeps up to that much.
    return 2 * sizeof(RichTextRun) + richTextHeapBytes(run.text) + richTextHeapBytes(run.style.family);
}

std::size_t RichText::memoryBytes() const
{
    std::size_t bytes = sizeof(RichText);
    for (const TextParagraph& paragraph : m_paragraphs) {
        bytes += 2 * sizeof(TextParagraph);
        for (const RichTextRun& run : paragraph.runs)
            bytes += runBytes(run);
    }
    for (const TextImage& image : m_images)
        bytes += 2 * sizeof(TextImage) + image.bytes.capacity() + richTextHeapBytes(image.name);
    return bytes;
}

void RichText::appendParagraphBreak()
{
    // The new paragraph is built, alignment included, before push_back can move the old ones.
    m_paragraphs.push_back(TextParagraph {lastParagraph().alignment, {}});
}

void RichText::appendImage(TextImage image, const TextStyle& style)
{
    // The picture goes in first, so that its index is the new size less one.
    m_images.push_back(std::move(image));
    lastParagraph().runs.push_back(RichTextRun {{}, style, static_cast<int32_t>(m_images.size() - 1)});
}

void RichText::setLastParagraphAlignment(TextAlignment alignment)
{
    lastParagraph().alignment = alignment;
}

TextStyle RichText::styleAtStart() const
{
    // Empty paragraphs are passed over: for "\n\nabc" the style is that of "abc". A picture's run
    // counts as well.
    for (const TextParagraph& paragraph : m_paragraphs)
        if (!paragraph.runs.empty())
            return paragraph.runs.front().style;
    return m_emptyStyle;
}

TextStyle RichText::styleAtEnd() const
{
    for (auto paragraph = m_paragraphs.rbegin(); paragraph != m_paragraphs.rend(); ++paragraph)
        if (!paragraph->runs.empty())
            return paragraph->runs.back().style;
    return m_emptyStyle;
}

void RichText::setFont(std::string_view family, float size)
{
    // Changed along with the runs, so that a text without runs also takes the new font.
    m_emptyStyle.family = family;
    m_emptyStyle.size = size;
    for (TextParagraph& paragraph : m_paragraphs)
        for (RichTextRun& run : paragraph.runs) {
            run.style.family = family;
            run.style.size = size;
        }
    normalise();
}

void RichText::setColour(const Colour& colour)
{
    m_emptyStyle.colour = colour;
    for (TextParagraph& paragraph : m_paragraphs)
        for (RichTextRun& run : paragraph.runs)
            run.style.colour = colour;
    normalise();
}

void RichText::setAlignment(TextAlignment alignment)
{
    for (TextParagraph& paragraph : m_paragraphs)
        paragraph.alignment = alignment;
}

// Walks the text with one running position, in which a character, a picture and a paragraph break
// each take one. A run that crosses an end of the range is cut into up to three pieces. With start
// 1 and count 2, the run "abcde" at position 0 becomes "a", "bc" and "de", and "bc" gets the font.
void RichText::setFontOnRange(std::size_t start, std::size_t count, std::string_view family, float size)
{
    const std::size_t end = start + count;
    std::size_t position = 0;
    for (std::size_t p = 0; p < m_paragraphs.size(); ++p) {
        std::vector<RichTextRun> runs;
        for (RichTextRun& run : m_paragraphs[p].runs) {
            if (run.image >= 0) {
                if (position >= start && position < end) {
                    run.style.family = family;
                    run.style.size = size;
                }
                runs.push_back(std::move(run));
                ++position;
                continue;
            }
            // Split the run at the range's ends, counted in characters.
            std::string segments[3];
            std::size_t at = 0;
            while (at < run.text.size()) {
                std::size_t next = at + 1;
                // Bytes of the form 10xxxxxx continue a UTF-8 character, so a character of several
                // bytes moves position by one and is never cut.
                while (next < run.text.size() && (static_cast<unsigned char>(run.text[next]) & 0xC0) == 0x80)
                    ++next;
                const int slot = position < start ? 0 : position < end ? 1 : 2;
                segments[slot].append(run.text, at, next - at);
                ++position;
                at = next;
            }
            for (int slot = 0; slot < 3; ++slot) {
                if (segments[slot].empty())
                    continue;
                RichTextRun segment {segments[slot], run.style, -1};
                if (slot == 1) {
                    segment.style.family = family;
                    segment.style.size = size;
                }
                runs.push_back(std::move(segment));
            }
        }
        m_paragraphs[p].runs = std::move(runs);
        ++position;  // the paragraph break
    }
    normalise();
}

void RichText::normalise()
{
    for (TextParagraph& paragraph : m_paragraphs)
        normaliseParagraph(paragraph);
}

// Works within one paragraph: runs on the two sides of a break stay apart even in the same style.
void RichText::normaliseParagraph(TextParagraph& paragraph)
{
    {
        std::vector<RichTextRun> merged;
        for (RichTextRun& run : paragraph.runs) {
            // A picture's text is empty too, so the image test has to be there or pictures would
            // be dropped.
            if (run.image < 0 && run.text.empty())
                continue;
            if (!merged.empty() && run.image < 0 && merged.back().image < 0 && merged.back().style == run.style) {
                merged.back().text += run.text;
                continue;
            }
            // The runs moved from here are not read again, because the whole list is replaced
            // after the loop.
            merged.push_back(std::move(run));
        }
        paragraph.runs = std::move(merged);
    }
}

}  // namespace tessarel
