#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Colour.h"

namespace tessarel {

// Paragraph alignment with the platform's values (right 1, centre 2), which the
// archives store.
enum class TextAlignment : int32_t { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

// The look of a stretch of text: a font family at a size in points, bold and
// italic, and a colour.
struct TextStyle {
    std::string family = "Helvetica";
    float size = 12.0f;
    bool bold = false;
    bool italic = false;
    Colour colour = Colour::black();
    friend bool operator==(const TextStyle& a, const TextStyle& b)
    {
        return a.family == b.family && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
               a.colour == b.colour;
    }
};

// A picture carried inside rich text (RTFD): its file name, its bytes and the
// size it is shown at in points.
struct TextImage {
    std::string name;
    std::vector<uint8_t> bytes;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const TextImage&, const TextImage&) = default;
};

// A stretch of text in one style, or one picture (image is its index in the
// document's images, and the text is empty).
struct RichTextRun {
    std::string text;
    TextStyle style;
    int32_t image = -1;
    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

struct TextParagraph {
    TextAlignment alignment = TextAlignment::Left;
    std::vector<RichTextRun> runs;
    friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

// A rich-text document without any toolkit: paragraphs of styled runs and the
// pictures they show. It always holds at least one (possibly empty) paragraph;
// its text is always valid UTF-8 (whatever is put in is made so). A copy is a
// document of its own.
class RichText {
public:
    // The character a picture stands for in the plain text.
    static constexpr std::string_view objectReplacement = "\xEF\xBF\xBC";

    RichText();
    // The text in one style; line ends ("\n", "\r\n", "\r") start new paragraphs.
    static RichText fromPlainText(std::string_view utf8, const TextStyle& style = {});

    const std::vector<TextParagraph>& paragraphs() const { return m_paragraphs; }
    const std::vector<TextImage>& images() const { return m_images; }

    // Paragraphs joined by "\n", pictures as the object replacement character.
    std::string plainText() const;
    // The same, each text run written as the function gives it.
    std::string plainText(const std::function<std::string(const RichTextRun&)>& runText) const;
    bool empty() const;
    // Characters of the plain text.
    std::size_t length() const;
    // Lines of the text: one per paragraph; 0 for an empty text.
    int32_t numLines() const;

    // Replaces the whole text, in the style of its first character (or the given
    // style when it is empty) and keeping the first paragraph's alignment.
    void setPlainText(std::string_view utf8);
    void setPlainText(std::string_view utf8, const TextStyle& style);
    // Appends text in a style; line ends start new paragraphs with the alignment
    // of the last one.
    void append(std::string_view utf8, const TextStyle& style);
    void appendParagraphBreak();
    // Appends a picture at the end of the last paragraph.
    void appendImage(TextImage image, const TextStyle& style);
    // Starts a new paragraph with the alignment.
    void setLastParagraphAlignment(TextAlignment alignment);

    // The style of the first and of the last character (the default style for an
    // empty text, or the style the empty text was given).
    TextStyle styleAtStart() const;
    TextStyle styleAtEnd() const;

    // Whole-text changes, as a single-font text view makes them.
    void setFont(std::string_view family, float size);
    void setColour(const Colour& colour);
    TextAlignment alignment() const { return m_paragraphs.front().alignment; }
    void setAlignment(TextAlignment alignment);
    // Font of the characters [start, start + count) only.
    void setFontOnRange(std::size_t start, std::size_t count, std::string_view family, float size);

    // Estimates of the memory a run and the whole text take (the run's record
    // with room for its list to grow, and what its strings keep on the heap),
    // for readers that charge what they build to a decoding budget.
    static std::size_t runBytes(const RichTextRun& run);
    std::size_t memoryBytes() const;

    // Merges neighbouring runs of one style and drops empty ones.
    void normalise();

    // Same paragraphs, runs and pictures (the style an empty text would type in
    // is no content).
    friend bool operator==(const RichText& a, const RichText& b)
    {
        return a.m_paragraphs == b.m_paragraphs && a.m_images == b.m_images;
    }

private:
    TextParagraph& lastParagraph() { return m_paragraphs.back(); }
    static void normaliseParagraph(TextParagraph& paragraph);
    std::vector<TextParagraph> m_paragraphs;
    std::vector<TextImage> m_images;
    // The style an empty text types in.
    TextStyle m_emptyStyle;
};

}  // namespace tessarel
