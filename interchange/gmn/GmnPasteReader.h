#pragma once

#include "editing/clipboard/EditorPaste.h"
#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

// The paste's reader of plain text: GMN text from another program placed at
// the score's cursor as one "Paste" step. A refusal ("line L, column C:
// message") leaves the score as it was. The program gives it to its paste with
// EditorPaste::setPlainTextReader.
class GmnPasteReader {
public:
    static EditorPaste::PlainTextReader reader(GmnImportOptions options = {});
};

}  // namespace tessarel
