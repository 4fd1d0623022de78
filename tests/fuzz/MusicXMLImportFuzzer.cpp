// Fuzz target: any bytes read as a MusicXML file (plain XML in any encoding,
// or a compressed zip container, seeded with hostile containers: a bomb, an
// entry leading out, a missing score), converted to GMN text, and that text
// imported as a new score. A conversion gives GMN text or an error; what it
// makes stays within the decoding budget its size allows, so the memory limit
// of the run catches a file that asks for far more than it holds.

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"
#include "interchange/musicxml/MxmlDocument.h"
#include "interchange/musicxml/XMLConverter.h"
#include "platform/DecodeBudget.h"
#include "platform/archive/ZipContainer.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    std::string gmn;
    std::string error;
    if (!XMLConverter::processXML(data, size, &gmn, &error)) {
        if (error.empty() || !gmn.empty())
            std::abort();
        return 0;
    }
    // The printed text is part of what the budget allowed: that of the plain
    // file a compressed one inflates to, which stays within the container's
    // bounds.
    std::uint64_t plainSize = size;
    if (MxmlDocument::isCompressed(data, size)) {
        plainSize = MxmlDocument::expandContainer(data, size).size();
        if (plainSize > ZipContainer::maximumInflatedBytes ||
            (plainSize > ZipContainer::ratioFloorBytes && plainSize > size * ZipContainer::maximumRatio))
            std::abort();
    }
    if (gmn.size() > DecodeBudget::forDocument(plainSize).limit())
        std::abort();
    GuidoConverter converter;
    GmnImportError importError;
    std::unique_ptr<ScoreView> score = converter.importScore(gmn, &importError);
    if (!score && importError.message.empty())
        std::abort();
    return 0;
}
