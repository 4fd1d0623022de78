/*
 * Builds a measure text from RTF, RTFD or plain bytes and keeps its frame and coordinates in step
 * when it moves. The factories set the text, take the typing font from its first style, then fit
 * the frame. Pasteboard and file input both end in initFromData or initFromRTFDData, so decoding
 * stays in those two. The two adjust methods work out a place from staff or beat and pass it to
 * setx1 or sety1, which move coordinate and frame together.
 */
#include "model/text/LMDimText.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/text/RtfCodec.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

LMDimText::LMDimText()
{
    setRoutineCode(measureTextCode);
}

void LMDimText::doInitFromData(std::span<const uint8_t> data)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    std::optional<RichText> read;
    if (RtfCodec::looksLikeRtf(data))
        read = RtfCodec::readRtf(bytes);
    setNewText(read ? std::move(*read) : RichText::fromPlainText(validUtf8(bytes)));
    const TextStyle start = text().styleAtStart();
    setLastFont({start.family, start.size});
}

// The frame is fitted to the text before setCoords runs, so text and font must already be set when
// this is called.
void LMDimText::finishInit()
{
    sizeToFit();
    setCoords();
}

std::shared_ptr<LMDimText> LMDimText::initFromData(std::span<const uint8_t> data)
{
    auto text = std::make_shared<LMDimText>();
    text->doInitFromData(data);
    text->finishInit();
    return text;
}

std::shared_ptr<LMDimText> LMDimText::initFromRTFDData(std::span<const uint8_t> data)
{
    std::optional<RichText> read = RtfCodec::readRtfd(data);
    // Null, unlike the empty text other failures give, lets the callers fall back to another
    // source.
    if (!read)
        return nullptr;
    return initWithRichText(std::move(*read));
}

std::shared_ptr<LMDimText> LMDimText::initWithRichText(RichText read)
{
    auto text = std::make_shared<LMDimText>();
    text->setNewText(std::move(read));
    const TextStyle start = text->text().styleAtStart();
    text->setLastFont({start.family, start.size});
    text->finishInit();
    return text;
}

// Only an unreadable RTFD falls through to the next form. Present RTF is final, because
// initFromData returns a text even when the RTF cannot be parsed.
std::shared_ptr<LMDimText> LMDimText::initWithPasteboard(
    std::span<const uint8_t> rtfd, std::span<const uint8_t> rtf, std::span<const uint8_t> string)
{
    if (!rtfd.empty())
        if (auto text = initFromRTFDData(rtfd))
            return text;
    if (!rtf.empty())
        return initFromData(rtf);
    if (!string.empty())
        return initFromData(string);
    return nullptr;
}

std::shared_ptr<LMDimText> LMDimText::initWithContentsOfFile(const std::filesystem::path& path)
{
    const auto readAll = [](const std::filesystem::path& file) {
        std::vector<uint8_t> bytes;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // The size is checked before any memory is reserved; an error or an oversized file gives
        // no bytes.
        if (error || size > maxFileBytes)
            return bytes;
        std::ifstream in(file, std::ios::binary);
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        // Trims to what was really read, so a file that shrank or could not be opened leaves no
        // zero padding.
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        return bytes;
    };
    std::error_code error;
    if (path.extension() == ".rtfd" && std::filesystem::is_directory(path, error)) {
        // The package folder travels on as the flat package our codec reads.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (!entry.is_regular_file() || entries.size() >= static_cast<std::size_t>(RtfCodec::maxPackageEntries))
                continue;
            entries.emplace_back(entry.path().filename().string(), readAll(entry.path()));
            total += entries.back().second.size();
            // Each file alone is within the limit, but the sum must be too; beyond it the whole
            // package becomes an empty text.
            if (total > maxFileBytes)
                return initFromData({});
        }
        // The layout is the tag, a zero, the entry count, each name behind its length, then all
        // sizes, then all contents. One entry "TXT.rtf" of 10 bytes takes 4+4+4+4+7+4+10 = 37
        // bytes.
        std::vector<uint8_t> flat {'r', 't', 'f', 'd'};
        const auto put = [&flat](std::size_t value) {
            // Four bytes, lowest first: 300 becomes 2C 01 00 00.
            for (int i = 0; i < 4; ++i)
                flat.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        put(0);
        put(entries.size());
        for (const auto& entry : entries) {
            put(entry.first.size());
            flat.insert(flat.end(), entry.first.begin(), entry.first.end());
        }
        // Sizes and contents repeat the order of the names, which is all that ties them together.
        for (const auto& entry : entries)
            put(entry.second.size());
        for (const auto& entry : entries)
            flat.insert(flat.end(), entry.second.begin(), entry.second.end());
        if (auto text = initFromRTFDData(flat))
            return text;
        return initFromData({});
    }
    return initFromData(readAll(path));
}

void LMDimText::setx1(float x)
{
    LMImage::setx1(x);
    setFrameOrigin(x, static_cast<float>(bounds().y));
    setCoords();
}

void LMDimText::sety1(float y)
{
    LMImage::sety1(y);
    setFrameOrigin(static_cast<float>(bounds().x), y);
    setCoords();
}

// With the bottom line at 100, a staff space of 8 and -2 steps, y becomes 84. Without a staff the
// text stays where it is.
void LMDimText::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->bottomLine() + staff->staffSpace() * static_cast<float>(steps()));
}

// The beat position counts from the staff's left end, so the staff's x1 is added. x is kept if the
// spine or the staff is not found.
void LMDimText::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const LMStaff* staff = staffAssoc();
    if (spine != nullptr && staff != nullptr)
        setx1(staff->x1() + spine->getBeatPos(beatPos()));
}

void LMDimText::buildGuido(std::string& text) const
{
    buildGuidoText(text);
}

std::shared_ptr<LMImage> LMDimText::copyWithZone() const
{
    auto copy = std::make_shared<LMDimText>();
    copyDataTo(*copy);
    return copy;
}

void LMDimText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMDimText>("LMDimText", 0, "LMText");
}

}  // namespace tessarel
