/*
 * Wraps plain strings, lists and fonts as archived objects and unwraps strings again. When reading
 * text, a null object counts as empty, while an object of another class raises ArchiveError with
 * the field's name in it. Two further functions build values from other fields: a list of zeros
 * and the four label lists.
 */
#include "document/ScoreViewArchiveSupport.h"

#include "document/ScoreDocumentFields.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"

namespace tessarel {

std::shared_ptr<ArchivedFont> scoreArchiveFont(const LabelFont& font)
{
    return std::make_shared<ArchivedFont>(font.name, font.size);
}

std::shared_ptr<ArchivedArray> scoreArchiveStringList(const std::vector<std::string>& texts)
{
    std::vector<ArchivablePtr> objects;
    objects.reserve(texts.size());
    for (const std::string& text : texts)
        objects.push_back(std::make_shared<ArchivedString>(text));
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

// Null and an archived empty string both come back as "", so a caller cannot tell them apart.
std::string scoreArchiveString(const ArchivablePtr& object, std::string_view what)
{
    if (!object)
        return {};
    const auto* text = dynamic_cast<const ArchivedString*>(object.get());
    if (text == nullptr)
        throw ArchiveError(std::string(what) + " is an object of class " + std::string(object->archiveClassName()) +
                           ", not a string");
    return text->string();
}

// Null members become "" instead of being dropped, so index k in the result is still member k of
// the archived list.
std::vector<std::string> scoreArchiveStrings(const ArchivablePtr& object, std::string_view what)
{
    std::vector<std::string> texts;
    for (const auto& member : scoreArchiveObjects<ArchivedString>(object, what))
        texts.push_back(member ? member->string() : std::string());
    return texts;
}

// Only the length of the code list matters: three codes of whatever value give three zeros. Null
// or an object that is not an array gives an empty list and no error.
ArchivablePtr scoreArchiveZeroTypes(const ArchivablePtr& codeList)
{
    std::vector<ArchivablePtr> zeros;
    if (const auto* codes = dynamic_cast<const ArchivedArray*>(codeList.get())) {
        for (std::size_t k = 0; k < codes->objects().size(); ++k)
            zeros.push_back(ArchivedValue::numberWithInt(0));
    }
    return std::make_shared<ArchivedArray>(std::move(zeros), "NSMutableArray");
}

void scoreArchiveLabelsFromRecords(ScoreDocumentFields& fields)
{
    const CustomBlock& block = fields.cCustomBlock;
    const CustomBlockExtra& extra = fields.cCustomBlockExtra;
    // The loop below only appends, so the old lists must be emptied first or a second call would
    // double them.
    fields.mainStrings.clear();
    fields.secondStrings.clear();
    fields.mainAbbrevStrings.clear();
    fields.secondAbbrevStrings.clear();
    for (std::size_t k = 0; k < CustomBlock::staves; ++k) {
        fields.mainStrings.push_back(CustomBlock::labelText(block.firstLabels, k));
        fields.mainAbbrevStrings.push_back(CustomBlock::labelText(extra.thirdLabels, k));
        // The second and fourth labels have one entry fewer than there are staves: with 80 staves,
        // k = 79 adds only a main label and its abbreviation.
        if (k + 1 < CustomBlock::staves) {
            fields.secondStrings.push_back(CustomBlock::labelText(block.secondLabels, k));
            fields.secondAbbrevStrings.push_back(CustomBlock::labelText(extra.fourthLabels, k));
        }
    }
}

}  // namespace tessarel
