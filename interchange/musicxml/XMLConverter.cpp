#include "interchange/musicxml/XMLConverter.h"

#include <algorithm>
#include <cctype>
#include <future>
#include <limits>
#include <system_error>

#include "document/score/ScoreView.h"
#include "interchange/musicxml/MxmlDocument.h"
#include "interchange/musicxml/MusicXMLUncountedMeasures.h"
#include "interchange/musicxml/TXML2GuidoVisitor.h"
#include "layout/LayoutContext.h"
#include "layout/ScoreBuilder.h"
#include "layout/SignClearance.h"
#include "platform/DecodeBudget.h"
#include "platform/LargePageHeap.h"
#include "platform/MappedFile.h"

namespace tessarel {

namespace {

// What importing plain MusicXML holds at its most for each byte of the file (a
// large generated score measures a little over 12).
constexpr std::size_t xmlConverterHeldBytesPerByte = 12;

// Each part takes a staff at the least, so a score of more parts than a score
// has staves is refused from its lists before the conversion, whose cost grows
// with the square of the parts.
void refuseTooManyParts(const MxmlNode& score)
{
    const auto refuseOver = [](std::size_t parts) {
        if (parts > static_cast<std::size_t>(ScoreBuilder::maxStaves))
            throw MusicXMLError("the score has " + std::to_string(parts) + " parts, more than the "
                + std::to_string(ScoreBuilder::maxStaves) + " staves a score holds");
    };
    refuseOver(score.child("part-list").children("score-part").size());
    refuseOver(score.children("part").size());
}

} // namespace

bool XMLConverter::isMusicXMLPath(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml" || extension == ".musicxml" || extension == ".mxl";
}

bool XMLConverter::processXML(const std::uint8_t* data, std::size_t size, std::string* gmn, std::string* error,
    Extras* extras)
{
    try {
        // A score with more measures than an import holds is refused before
        // its tree is built, converted and printed, which for such a score is
        // where the time and memory go; a compressed one as soon as the part
        // of it inflated so far holds too many.
        const auto refuseTooManyMeasures = [](std::span<const std::uint8_t> text) {
            if (!MxmlDocument::measuresWithin(text.data(), text.size(), ScoreBuilder::maxMeasures))
                throw MusicXMLError("a part holds more than " + std::to_string(ScoreBuilder::maxMeasures) +
                                    " measures, the most an imported score holds");
        };
        // A compressed score is budgeted as the plain file it inflates to.
        std::vector<std::uint8_t> expanded;
        if (MxmlDocument::isCompressed(data, size)) {
            expanded = MxmlDocument::expandContainer(data, size, refuseTooManyMeasures);
            data = expanded.data();
            size = expanded.size();
        }
        // The measures are counted in the text on a thread beside its parse
        // (before it where no thread is to be had), and a refusal is raised
        // before whatever the parse found: the tree of a score refused so is
        // let go unconverted.
        std::future<void> measuresCounted;
        try {
            measuresCounted = std::async(std::launch::async, [&] { refuseTooManyMeasures({data, size}); });
        } catch (const std::system_error&) {
            refuseTooManyMeasures({data, size});
        }
        // The element tree is made in one pool and let go with it, after the
        // converter and the tree are gone.
        const GuidoElement::Pool pool;
        DecodeBudget budget = DecodeBudget::forDocument(size);
        // Its elements are checked on the threads the parts are converted on.
        const std::size_t threads = TXML2GuidoVisitor::partThreadCount(0, std::numeric_limits<std::size_t>::max());
        std::unique_ptr<MxmlDocument> document;
        try {
            document = MxmlDocument::read(data, size, budget, threads);
        } catch (const MusicXMLError&) {
            if (measuresCounted.valid())
                measuresCounted.get();
            throw;
        }
        if (measuresCounted.valid())
            measuresCounted.get();
        refuseTooManyParts(document->root());
        // The staves' sound is read from the same parsed document, which
        // neither reader changes, on a thread of its own while the converter
        // runs; whatever happens to the conversion, it is waited for before the
        // document goes.
        // (Without a thread to be had, it is read after the conversion.)
        std::future<std::vector<MusicXMLStaffSound::Staff>> staffSounds;
        if (extras != nullptr) {
            try {
                staffSounds = std::async(
                    std::launch::async, [root = document->root()] { return MusicXMLStaffSound::read(root); });
            } catch (const std::system_error&) {
            }
        }
        TXML2GuidoVisitor visitor(budget, true, true, false);
        const GuidoElementPtr score = visitor.convert(document->root());
        if (gmn != nullptr) {
            *gmn = visitor.textOf(*score);
            *gmn += '\n';
        }
        if (extras != nullptr) {
            extras->uncountedMeasures = MusicXMLUncountedMeasures::read(document->root());
            extras->sounds = staffSounds.valid() ? staffSounds.get() : MusicXMLStaffSound::read(document->root());
        }
        return true;
    } catch (const MusicXMLError& failure) {
        if (error != nullptr)
            *error = failure.what();
        return false;
    }
}

std::unique_ptr<ScoreView> XMLConverter::importBytes(const std::uint8_t* data, std::size_t size, std::string* error,
    const GmnImportOptions& options, ProgramServices* controller)
{
    // The parsed document, the element tree, its text and the score built from
    // it take about a dozen bytes for each byte of plain MusicXML at their
    // most: that memory is made ready beside the reading. (A compressed file's
    // size says too little of its score's.)
    if (!MxmlDocument::isCompressed(data, size))
        LargePageHeap::populateAhead(size * xmlConverterHeldBytesPerByte);
    std::string gmn;
    Extras extras;
    if (!processXML(data, size, &gmn, error, &extras))
        return nullptr;
    GuidoConverter converter(options);
    GmnImportError failure;
    std::unique_ptr<ScoreView> score = converter.importScore(gmn, &failure, controller);
    if (!score && error != nullptr)
        *error = "the converted score: " + failure.text();
    if (score) {
        MusicXMLStaffSound::apply(extras.sounds, *score);
        MusicXMLUncountedMeasures::apply(extras.uncountedMeasures, *score);
        // Uncounted measures number the others afresh.
        if (!extras.uncountedMeasures.empty())
            SignClearance(LayoutContext::of(*score)).clearMeasureNumbers(score->textList());
    }
    return score;
}

std::unique_ptr<ScoreView> XMLConverter::readXMLFile(const std::filesystem::path& path, std::string* error,
    const GmnImportOptions& options, ProgramServices* controller)
{
    // Read where the system holds the file: the parser copies the text anyway,
    // and a copy read into fresh memory first had cost a large file's import a
    // fresh page for every 4 KB of it (some 8 ms of 150 at 40 staves x 100
    // measures on a virtual machine whose host backs each page on first touch).
    MappedFile file;
    if (!file.open(path, error))
        return nullptr;
    const std::span<const std::uint8_t> bytes = file.bytes();
    return importBytes(bytes.data(), bytes.size(), error, options, controller);
}

} // namespace tessarel
