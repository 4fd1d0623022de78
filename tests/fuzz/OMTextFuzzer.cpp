// Fuzz target: any bytes read as OM rhythm-tree text and pasted into a small
// score. A read ends pasted or refused with a reason; what it builds stays
// within the budget its size allows, so the memory limit of the run catches a
// text that asks for far more than it holds.

#include "document/score/ScoreView.h"
#include "interchange/OMConverter.h"
#include "interchange/gmn/GuidoConverter.h"
#include "platform/DecodeBudget.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GuidoConverter gmn;
    GmnImportError gmnError;
    std::unique_ptr<ScoreView> score = gmn.importScore("{ [ \\meter<\"4/4\"> c1/4 d e f g/1 ], [ c0/1 ] }", &gmnError);
    if (!score)
        std::abort();
    OMConverter reader;
    const EditorPaste::Outcome outcome = reader.pasteText(text, *score, (size & 1) != 0);
    if (!outcome.pasted && outcome.error.empty())
        std::abort();
    const OMConverter::ReadState* state = reader.state();
    if (state == nullptr || state->pasteList.size() * OMConverter::noteCost > DecodeBudget::forDocument(size).limit())
        std::abort();
    return 0;
}
