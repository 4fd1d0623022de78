#pragma once

#include <vector>

#include "platform/text/RichText.h"

class QTextDocument;

namespace tessarel {

// Rich text between the program's own form and a Qt text document, for the
// panels that edit it in a text view: fonts, sizes, bold, italic, colours,
// paragraph alignment and pictures. A picture keeps its bytes and name
// through the document (as a resource named after the picture).
class QtRichText {
public:
    // Replaces the document's contents by the text.
    static void fill(QTextDocument& document, const RichText& text);
    // The document's contents; `pictures` are those of the text it was filled
    // with, found again by name.
    static RichText read(const QTextDocument& document, const std::vector<TextImage>& pictures);
};

}  // namespace tessarel
