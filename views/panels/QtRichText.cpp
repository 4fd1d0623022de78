/*
 * Converts between the program's RichText and a Qt text document, paragraph to block and run to
 * formatted fragment. fill rebuilds a document from a text, and read walks the blocks to build a
 * text again. Pictures are tied together by name alone: fill files the decoded image under its
 * name, and read looks that name up in the list the caller passes.
 */
#include "views/panels/QtRichText.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace tessarel {

namespace {

QTextCharFormat qtRichTextFormat(const TextStyle& style)
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(style.family)});
    format.setFontPointSize(style.size > 0.0f ? style.size : 12.0);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    const Colour& colour = style.colour;
    // A white-space colour has a single grey level, so it is repeated for red, green and blue.
    const QColor shown = colour.isWhiteSpace() ? QColor::fromRgbF(colour.white(), colour.white(), colour.white(), colour.alpha())
                                               : QColor::fromRgbF(colour.red(), colour.green(), colour.blue(), colour.alpha());
    format.setForeground(shown);
    return format;
}

// Properties the format lacks keep TextStyle's own defaults, as with a missing family or a point
// size of 0.
TextStyle qtRichTextStyle(const QTextCharFormat& format)
{
    TextStyle style;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        style.family = families.front().toStdString();
    if (format.fontPointSize() > 0.0)
        style.size = static_cast<float>(format.fontPointSize());
    // Heavier weights than Bold also count as bold, so they come out as plain Bold if the text is
    // filled in again.
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    const QColor colour = format.foreground().color();
    // Opaque black, which is also what a format without a foreground yields, becomes
    // Colour::black(). Everything else becomes calibrated RGB, so a grey that fill took from a
    // white-space colour returns with three equal components instead.
    if (colour.red() == 0 && colour.green() == 0 && colour.blue() == 0 && colour.alpha() == 255)
        style.colour = Colour::black();
    else
        style.colour = Colour::calibratedRGB(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
            static_cast<float>(colour.blueF()), static_cast<float>(colour.alphaF()));
    return style;
}

Qt::Alignment qtRichTextAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Justified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Bits are tested rather than compared whole, because the value may carry vertical flags too. With
// no right, centre or justify bit the result is Left.
TextAlignment qtRichTextAlignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return TextAlignment::Right;
    if (alignment & Qt::AlignHCenter)
        return TextAlignment::Center;
    if (alignment & Qt::AlignJustify)
        return TextAlignment::Justified;
    return TextAlignment::Left;
}

}  // namespace

void QtRichText::fill(QTextDocument& document, const RichText& text)
{
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const TextParagraph& paragraph : text.paragraphs()) {
        QTextBlockFormat block;
        block.setAlignment(qtRichTextAlignment(paragraph.alignment));
        // A cleared document still has one empty block. The first paragraph formats that block;
        // inserting another would leave a blank paragraph at the top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const RichTextRun& run : paragraph.runs) {
            // A negative or out-of-range image index makes the run ordinary text, inserted from
            // its text below.
            if (run.image >= 0 && static_cast<std::size_t>(run.image) < text.images().size()) {
                const TextImage& picture = text.images()[static_cast<std::size_t>(run.image)];
                const QString name = QString::fromStdString(picture.name);
                QImage image;
                image.loadFromData(picture.bytes.data(), static_cast<int>(picture.bytes.size()));
                document.addResource(QTextDocument::ImageResource, QUrl(name), image);
                QTextImageFormat format;
                // The picture keeps the style it was typed in.
                format.merge(qtRichTextFormat(run.style));
                format.setName(name);
                // A width or height of zero or less is left unset, so that Qt works it out from
                // the image.
                if (picture.width > 0.0f)
                    format.setWidth(picture.width);
                if (picture.height > 0.0f)
                    format.setHeight(picture.height);
                cursor.insertImage(format);
                continue;
            }
            // insertText starts a new block at each line feed, so a run holding one would come
            // back from read as two paragraphs.
            cursor.insertText(QString::fromStdString(run.text), qtRichTextFormat(run.style));
        }
    }
}

RichText QtRichText::read(const QTextDocument& document, const std::vector<TextImage>& pictures)
{
    RichText text;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Breaks go between blocks, so three blocks give two breaks and a single empty block gives
        // none. The break comes before the alignment below, which applies to the last paragraph.
        if (!first)
            text.appendParagraphBreak();
        first = false;
        text.setLastParagraphAlignment(qtRichTextAlignmentOf(block.blockFormat().alignment()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Neighbouring pictures with identical formats share one fragment, so the same picture
            // twice in a row arrives as a fragment of length 2. The first entry with a matching
            // name is used, and a picture whose name is not in the list is dropped from the
            // result.
            if (format.isImageFormat()) {
                const std::string name = format.toImageFormat().name().toStdString();
                for (const TextImage& picture : pictures) {
                    if (picture.name == name) {
                        // One picture per replacement character of the fragment.
                        for (qsizetype count = 0; count < fragment.length(); ++count)
                            text.appendImage(picture, qtRichTextStyle(format));
                        break;
                    }
                }
                continue;
            }
            text.append(fragment.text().toStdString(), qtRichTextStyle(format));
        }
    }
    text.normalise();
    return text;
}

}  // namespace tessarel
