// Fuzz target: the files a user keeps beside scores and may get from anyone, the
// text library ("ql"), the percussion map ("qpm") and the custom noteheads
// ("qch"). Each reader must end in its value or an error; a refused library or
// notehead file must leave what was there before as it was.

#include "document/files/PercussionMapFile.h"
#include "document/files/TextLibrary.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/CustomNoteHeadEditor.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    std::string error;
    TextLibrary library;
    library.entries[0] = {'{', '\\', 'r', 't', 'f', '1', '}'};
    const TextLibrary before = library;
    if (!library.decode(input, &error) && !(library == before))
        std::abort();
    (void)PercussionMapFile::decode(input, &error);

    ScoreView score;
    CustomNoteHead kept;
    kept.setUpStemData(5, -5);
    score.setCustomNoteHead(&kept, 3);
    if (!CustomNoteHeadEditor::decodeNoteheads(score, {input.begin(), input.end()}, &error)) {
        const auto after = score.getNoteHeadAt(3);
        if (!after || !(after->upStem() == kept.upStem()))
            std::abort();
    }
    return 0;
}
