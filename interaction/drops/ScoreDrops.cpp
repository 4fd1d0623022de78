/*
 * Turns what is dragged onto a score page into objects of the score. During the drag,
 * dragOperationForDraggingInfo answers whether the offer would be taken; on release,
 * concludeDragOperation turns to the page and places one object for each usable file or, without
 * files, a text block from the offered text. Each file is sorted by kind, loaded by the matching
 * import class and placed through Chooser. Placed objects and refusals with their reasons gather
 * in one Outcome, so a refused file does not stop the others.
 */
#include "interaction/drops/ScoreDrops.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "interaction/display/PageDisplay.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/LMImportBPF.h"
#include "model/text/LMDimText.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {

namespace {

// Compared exactly, case included, as the sound objects will read them.
constexpr std::array<std::string_view, 23> scoreDropsSoundExtensions {"aiff", "AIFF", "aif", "AIF", "aifc", "AIFC",
    "wav", "WAV", "snd", "SND", "au", "AU", "mp3", "MP3", "ulw", "ULW", "m4p", "m4a", "'AIFF'", "'WAVE'", "'ULAW'",
    "'ALAW'", "'Mp3 '"};

// Gives what follows the last dot: "a.tar.gz" yields "gz". A name like ".bpf" counts as having no
// extension, and "song." yields an empty string as well.
std::string scoreDropsExtension(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8 names
// stay as they are.
std::string scoreDropsLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// Whether a file without a text extension holds text: its first 4 KB are
// UTF-8 without control bytes other than tab, newline, carriage return and
// form feed. (The desktop's file typing would answer "txt" for such a file.)
bool scoreDropsLooksLikeText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::array<char, 4096> head {};
    in.read(head.data(), head.size());
    // A file shorter than the buffer puts the stream in a failed state, but gcount still tells how
    // many bytes arrived. An empty file does not count as text.
    const auto count = static_cast<std::size_t>(in.gcount());
    if (count == 0)
        return false;
    std::size_t i = 0;
    while (i < count) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the length of a sequence: E2 begins one of three bytes, so E2 82 AC
        // passes because 82 and AC both have 10 as their top bits. Bytes 80 to C1 cannot begin a
        // sequence, and those above F4 would lie past the last Unicode code point.
        const std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        if (length == 0 || c > 0xf4)
            return false;
        // A sequence cut by the end of the head still counts as text.
        for (std::size_t k = 1; k < length && i + k < count; ++k)
            if ((static_cast<unsigned char>(head[i + k]) & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string ScoreDrops::Outcome::message() const
{
    if (refused.empty())
        return {};
    std::string text = refused.size() == 1 ? "This file was not placed on the page:"
                                           : "These files were not placed on the page:";
    for (const std::string& line : refused)
        text += "\n" + line;
    return text;
}

ScoreDrops::ScoreDrops(ScoreView& score, PageDisplay* display, const PictureReader* reader)
    : m_score(score), m_display(display), m_reader(reader)
{
}

// A colour is accepted only while something is selected. Files are accepted unseen during the
// drag; their kind is tested at the drop, where an unsuitable one is refused with a reason.
ScoreDrops::Operation ScoreDrops::dragOperationForDraggingInfo(const DropOffer& offer, bool selectionEmpty) const
{
    if (offer.colour)
        return selectionEmpty ? Operation::None : Operation::Generic;
    if (!offer.files.empty() || offer.offersText())
        return Operation::Copy;
    // Picture data is decoded on the spot, so data that gives no image does not make the offer
    // acceptable. The first that decodes ends the search.
    for (const auto& data : offer.pictures)
        if (PictureImage::fromBytes(data, m_reader))
            return Operation::Copy;
    return Operation::None;
}

// The pdf and eps extensions pass even without a reader; others need a reader that lists them. The
// extension is lowered first, so "PNG" matches an entry "png", and an entry with capitals would
// not match.
bool ScoreDrops::isNSImageFile(const std::filesystem::path& path, const PictureReader* reader)
{
    const std::string lower = scoreDropsLower(scoreDropsExtension(path));
    if (lower == "pdf" || lower == "eps")
        return true;
    if (reader == nullptr || lower.empty())
        return false;
    const std::vector<std::string> known = reader->bitmapExtensions();
    return std::find(known.begin(), known.end(), lower) != known.end();
}

bool ScoreDrops::isNSSoundFile(const std::filesystem::path& path)
{
    const std::string extension = scoreDropsExtension(path);
    return std::find(scoreDropsSoundExtensions.begin(), scoreDropsSoundExtensions.end(), extension)
        != scoreDropsSoundExtensions.end();
}

bool ScoreDrops::isBPFFile(const std::filesystem::path& path)
{
    return scoreDropsExtension(path) == "bpf";
}

// The tests by name come first and the one that opens the file comes last, so contents matter only
// when the extension settles nothing. A text called "notes.Txt" fits none of the exact spellings
// but is still found by its contents.
ScoreDrops::FileKind ScoreDrops::fileKind(const std::filesystem::path& path) const
{
    if (isNSImageFile(path, m_reader))
        return FileKind::Picture;
    if (isNSSoundFile(path))
        return FileKind::Sound;
    if (isBPFFile(path))
        return FileKind::BreakPoints;
    const std::string extension = scoreDropsExtension(path);
    if (extension == "rtf" || extension == "rtfd" || extension == "txt" || extension == "TXT")
        return FileKind::Text;
    if (scoreDropsLooksLikeText(path))
        return FileKind::Text;
    return FileKind::Unknown;
}

// An object returned from here is already placed in the score but not yet recorded for undo, which
// record does. On null, the caller shows why beside the file name; for pictures and break points
// that fail to load, the loader is handed why for its own wording.
std::shared_ptr<LMImage> ScoreDrops::createGraphicForDraggedFileWithIconAt(
    const std::filesystem::path& path, Point point, std::string& why)
{
    std::error_code error;
    // The overload with an error code does not throw, so a check that fails is treated like a file
    // that is missing.
    if (!std::filesystem::exists(path, error)) {
        why = "it cannot be found";
        return nullptr;
    }
    switch (fileKind(path)) {
    case FileKind::Picture: {
        auto picture = LMImportGraphic::initWithContentsOfFile(path, m_reader, &why);
        if (!picture)
            return nullptr;
        if (!Chooser::placeImportGraphicAtInScore(picture, point, m_score)) {
            why = "no staff or measure lies under the drop point";
            return nullptr;
        }
        return picture;
    }
    case FileKind::Text: {
        // A text can be a directory, as with rtfd, and for that a stream probe and a file size
        // mean nothing, so both tests are skipped. For a plain file the size is tested before
        // loading, so one over the limit is not read in.
        const bool package = std::filesystem::is_directory(path, error);
        std::ifstream probe(path, std::ios::binary);
        if (!package && !probe) {
            why = "it cannot be read";
            return nullptr;
        }
        if (!package && std::filesystem::file_size(path, error) > LMDimText::maxFileBytes) {
            why = "it is too large for a text block";
            return nullptr;
        }
        auto text = LMDimText::initWithContentsOfFile(path);
        if (!text) {
            why = "it is not a text that can be read";
            return nullptr;
        }
        if (!Chooser::placeImportTextAtInScore(text, point, m_score)) {
            why = "no staff or measure lies under the drop point";
            return nullptr;
        }
        return text;
    }
    case FileKind::Sound: {
        auto sound = LMImportSound::initWithContentsOfFile(path.string());
        if (!Chooser::placeImportSoundAtInScore(sound, point, m_score)) {
            why = "no staff or measure lies under the drop point";
            return nullptr;
        }
        return sound;
    }
    case FileKind::BreakPoints: {
        auto function = LMImportBPF::initWithContentsOfFile(path, &m_score, &why);
        if (!function)
            return nullptr;
        if (!Chooser::placeImportBPFAtInScore(function, point, m_score)) {
            why = "no staff or measure lies under the drop point";
            return nullptr;
        }
        return function;
    }
    case FileKind::Unknown: break;
    }
    // Only an unknown kind gets this far, since each of the other cases returns.
    why = "its kind is not recognised";
    return nullptr;
}

// Data that gives no image is passed over. The first picture with an image decides the result: if
// it cannot be placed, null is returned and the later ones are not tried.
std::shared_ptr<LMImage> ScoreDrops::pasteForeignDataFromPasteboardAt(const DropOffer& offer, Point point)
{
    for (const auto& data : offer.pictures) {
        auto picture = LMImportGraphic::initWithPasteboard(data, m_reader);
        if (picture && picture->image())
            return Chooser::placeImportGraphicAtInScore(picture, point, m_score);
    }
    return nullptr;
}

// Expects an object that has already been placed in the score, as it only registers it for undo,
// in the outcome and as a change to the document.
void ScoreDrops::record(const std::shared_ptr<LMImage>& image, Outcome& outcome)
{
    // One record for each object, so Undo takes the drop apart one by one.
    Chooser::imageToUndoer(image, m_score);
    outcome.placed.push_back(image);
    m_score.setDirty(true);
}

ScoreDrops::Outcome ScoreDrops::concludeDragOperation(const DropOffer& offer, int32_t page, Point point)
{
    Outcome outcome;
    // A colour places no object, and the page is not turned for it.
    if (offer.colour)
        return outcome;
    // The placement calls below get a point but no page number, so the jump has to come before
    // them.
    if (m_display != nullptr && page != m_display->cPage())
        m_display->jumpPage(page);
    if (!offer.files.empty()) {
        for (const std::filesystem::path& path : offer.files) {
            std::string why;
            if (auto image = createGraphicForDraggedFileWithIconAt(path, point, why))
                record(image, outcome);
            else
                outcome.refused.push_back(path.filename().string() + ": " + why);
        }
        // The offer's picture data is tried only if no file could be placed, so one drop does not
        // yield both. Refusals noted above stay in the outcome even when this succeeds.
        if (outcome.placed.empty())
            if (auto picture = pasteForeignDataFromPasteboardAt(offer, point))
                record(picture, outcome);
        outcome.bringsForward = !outcome.placed.empty();
        return outcome;
    }
    if (offer.offersText()) {
        // Views the offer's bytes without copying them, so the offer must outlive the spans. A
        // format that is absent becomes an empty span.
        const auto bytesOf = [](const std::optional<std::vector<std::uint8_t>>& data) {
            return data ? std::span<const std::uint8_t>(*data) : std::span<const std::uint8_t>();
        };
        if (!LMDimText::canInitWithPasteboard(offer.rtfd.has_value(), offer.rtf.has_value(),
                offer.plainText.has_value()))
            return outcome;
        auto text = LMDimText::initWithPasteboard(bytesOf(offer.rtfd), bytesOf(offer.rtf), bytesOf(offer.plainText));
        if (text && Chooser::placeImportTextAtInScore(text, point, m_score))
            record(text, outcome);
    }
    return outcome;
}

}  // namespace tessarel
