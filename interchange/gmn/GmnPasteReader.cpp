#include "interchange/gmn/GmnPasteReader.h"

#include "document/score/ScoreView.h"

namespace tessarel {

EditorPaste::PlainTextReader GmnPasteReader::reader(GmnImportOptions options)
{
    return [options](std::string_view text, ScoreView& score) {
        GuidoConverter converter(options);
        GmnImportError error;
        EditorPaste::Outcome outcome;
        if (!converter.pasteIntoScore(text, score, &error)) {
            outcome.error = error.text();
            return outcome;
        }
        outcome.pasted = true;
        outcome.placed = converter.state().guidoList.size();
        score.setDirty(true);
        return outcome;
    };
}

}  // namespace tessarel
