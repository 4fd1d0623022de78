#include "interaction/panels/CustomKeySigEditor.h"

#include <array>

#include "document/score/ScoreView.h"
#include "document/files/DocumentClasses.h"
#include "document/files/ScoreFile.h"
#include "drawing/Drawer.h"
#include "editing/structure/CustomShapes.h"
#include "platform/AtomicFile.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr float keySigViewSize = 24.0f;
constexpr int keySigViewTrebleSymbol = 0;
constexpr int keySigViewTrebleClef = 10;
constexpr std::array<int32_t, CustomKeySigEditor::accidentalKinds> keySigEditorSymbols {
    45, 44, 43, 42, 41, 92, 93, 91, 90};

// White ground, black frame, the staff and the treble clef; answers the middle.
Point keySigViewStaff(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    canvas.setFillColor(Color::black());
    drawer.setMusicFont(keySigViewSize);
    const auto midX = static_cast<float>(bounds.x + bounds.width / 2.0);
    const auto midY = static_cast<float>(bounds.y + bounds.height / 2.0);
    drawer.PSStaff(canvas, midX - 48.0f, midY - 12.0f, midX + 48.0f, keySigViewSize);
    drawer.placeMusicCharCodeAt(canvas, keySigViewTrebleSymbol, 1, midX - 42.0f, midY - 12.0f, keySigViewSize);
    return {midX, midY};
}

}  // namespace

int32_t CustomKeySigEditor::symbolOfType(int32_t type)
{
    if (type < 0 || type >= accidentalKinds)
        return -1;
    return keySigEditorSymbols[static_cast<std::size_t>(type)];
}

void CustomKeySigEditor::selectEntry(int32_t entry)
{
    m_entry = entry;
    m_message = entry >= 0 ? "editing accidental " + std::to_string(entry + 1) : std::string();
}

void CustomKeySigEditor::setThisKeySig()
{
    if (m_entry >= 0)
        m_keySig.setAccArrayAt(m_entry, m_type, m_pitch);
    m_message = "setting accidental " + std::to_string(m_entry + 1);
}

void CustomKeySigEditor::clearKeySig()
{
    m_keySig.clearAccArray();
    m_pitch = middleLine;
    m_entry = 0;
    m_type = 1;
    m_message = "clearing Custom Key Signature";
}

void CustomKeySigEditor::setInScore(ScoreView* score, int32_t k)
{
    // The score numbers its two signatures from 1.
    if (score != nullptr)
        CustomShapes::installKeySig(*score, k == 0 ? 1 : 2, m_keySig.copyWithZone());
    m_message = "setting Custom Key Signature #" + std::to_string(k + 1);
}

std::vector<uint8_t> CustomKeySigEditor::encode() const
{
    TypedStreamWriter writer(documentRegistry());
    const int32_t tag = fileTag;
    writer.encodeValueOfObjCType("i", tag);
    for (const CustomKeySig::Entry& entry : m_keySig.getAccArray()) {
        writer.encodeValueOfObjCType("i", entry.accPitch);
        writer.encodeValueOfObjCType("i", entry.accType);
    }
    return writer.takeData();
}

bool CustomKeySigEditor::saveKeySig(const std::filesystem::path& path, std::string* error)
{
    m_message = "saving Custom Key Signature to file...";
    return AtomicFile::writeFile(path, encode(), error);
}

bool CustomKeySigEditor::decode(
    std::span<const uint8_t> bytes, CustomKeySig::AccArray& entries, std::string* error, std::size_t* offset)
{
    const auto fail = [error, offset](const std::string& reason, std::size_t at = 0) {
        if (error != nullptr)
            *error = reason;
        if (offset != nullptr)
            *offset = at;
        return false;
    };
    if (bytes.empty())
        return fail("the file is empty");
    CustomKeySig::AccArray read {};
    try {
        TypedStreamReader reader(bytes, documentRegistry());
        int32_t tag = 0;
        reader.decodeValueOfObjCType("i", tag);
        if (tag != fileTag)
            return fail("not a custom key signature file");
        for (CustomKeySig::Entry& entry : read) {
            reader.decodeValueOfObjCType("i", entry.accPitch);
            reader.decodeValueOfObjCType("i", entry.accType);
        }
    } catch (const ArchiveError& failure) {
        return fail(failure.message(), failure.offset() == ArchiveError::noOffset ? 0 : failure.offset());
    }
    // The entries index the signature's tables of accidentals and letters.
    for (std::size_t index = 0; index < read.size(); ++index) {
        const CustomKeySig::Entry& entry = read[index];
        const bool empty = entry == CustomKeySig::Entry {};
        if (!empty && !(CustomKeySig::isKnownType(entry.accType) && CustomKeySig::isKnownPitch(entry.accPitch)))
            return fail("accidental " + std::to_string(index + 1) + " lies outside the key signature's tables");
    }
    entries = read;
    return true;
}

bool CustomKeySigEditor::readKeySig(const std::filesystem::path& path, std::string* error)
{
    std::vector<uint8_t> bytes;
    CustomKeySig::AccArray entries {};
    if (!ScoreFile::readWholeFile(path, bytes, nullptr) || !decode(bytes, entries, nullptr)) {
        if (error != nullptr)
            *error = couldNotOpen;
        return false;
    }
    clearKeySig();
    for (std::size_t index = 0; index < entries.size(); ++index)
        m_keySig.setAccArrayAt(static_cast<int32_t>(index), entries[index].accType, entries[index].accPitch);
    return true;
}

std::vector<CustomKeySigEditor::Placement> CustomKeySigEditor::placements(float midX, float midY) const
{
    std::vector<Placement> shown;
    const auto place = [&](int32_t type, int32_t index, int32_t pitch, bool pending) {
        const int32_t symbol = symbolOfType(type);
        if (symbol >= 0)
            shown.push_back({symbol, midX - 24.0f + 7.2f * static_cast<float>(index),
                midY - 15.0f + 3.0f * static_cast<float>(pitch), pending});
    };
    int32_t used = 0;
    for (const CustomKeySig::Entry& entry : m_keySig.getAccArray()) {
        if (entry.accType == CustomKeySig::emptyType)
            break;
        place(entry.accType, used, entry.accPitch, false);
        ++used;
    }
    if (m_entry >= used && m_entry < CustomKeySig::entryCount)
        place(m_type, m_entry, m_pitch, true);
    return shown;
}

void CustomKeySigEditor::drawKeySigView(
    Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t key, const ScoreView* score)
{
    const Point middle = keySigViewStaff(drawer, canvas, bounds);
    const auto midX = static_cast<float>(middle.x);
    const auto midY = static_cast<float>(middle.y);
    if (key <= 7) {
        drawer.PSDrawKeySig(canvas, key, midX - 24.0f, midY, keySigViewTrebleClef, keySigViewSize);
        return;
    }
    if (score == nullptr)
        return;
    const std::shared_ptr<CustomKeySig> custom = score->customKeySig(key == 8 ? 1 : 2);
    if (!custom)
        return;
    std::array<Drawer::KeySigEntry, Drawer::kCustomKeySigEntries> entries {};
    for (std::size_t index = 0; index < entries.size(); ++index)
        entries[index] = {custom->getAccArray()[index].accType, custom->getAccArray()[index].accPitch};
    drawer.PSDrawCustomKeySig(canvas, midX - 24.0f, midY - 15.0f, keySigViewTrebleClef, keySigViewSize, entries);
}

void CustomKeySigEditor::drawAcc(
    Drawer& drawer, Canvas& canvas, int32_t type, int32_t index, int32_t pitch, float midX, float midY)
{
    const int32_t symbol = symbolOfType(type);
    if (symbol < 0)
        return;
    drawer.placeMusicCharCodeAt(canvas, symbol, 1, midX - 24.0f + 7.2f * static_cast<float>(index),
        midY - 15.0f + 3.0f * static_cast<float>(pitch), keySigViewSize);
}

void CustomKeySigEditor::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    const Point middle = keySigViewStaff(drawer, canvas, bounds);
    const auto midX = static_cast<float>(middle.x);
    const auto midY = static_cast<float>(middle.y);
    canvas.setFillColor(Color::black());
    int32_t used = 0;
    for (const CustomKeySig::Entry& entry : m_keySig.getAccArray()) {
        if (entry.accType == CustomKeySig::emptyType)
            break;
        drawAcc(drawer, canvas, entry.accType, used, entry.accPitch, midX, midY);
        ++used;
    }
    // The accidental about to be added after the filled ones, in red; a
    // filled entry shows only what it holds.
    if (m_entry >= used && m_entry < CustomKeySig::entryCount) {
        canvas.setFillColor({1.0f, 0.0f, 0.0f, 1.0f});
        drawAcc(drawer, canvas, m_type, m_entry, m_pitch, midX, midY);
    }
    canvas.setFillColor(Color::black());
}

}  // namespace tessarel
