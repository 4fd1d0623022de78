/*
 * Converts a PrintRecord to and from the attribute dictionary of an archived print settings
 * object. Writing builds one dictionary with fixed keys. Reading starts from a default record,
 * searches the decoded values depth first and takes nothing more after the first dictionary that
 * supplies something. The helpers share the record and a found flag, which is what ends the
 * search.
 */
#include "document/files/ArchivedPrintInfo.h"

#include <vector>

#include "platform/archive/ArchivedDictionary.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// Flattens a value into its numbers in reading order, so a size comes out the same whether its two
// numbers lie side by side or nested.
void printInfoCollectReals(const ArchiveValue& value, std::vector<double>& reals)
{
    if (value.kind == ArchiveValue::Kind::Real)
        reals.push_back(value.real);
    else if (value.kind == ArchiveValue::Kind::Integer)
        reals.push_back(static_cast<double>(value.integer));
    for (const ArchiveValue& item : value.items)
        printInfoCollectReals(item, reals);
}

// Takes what it knows from one attribute dictionary; true when it held any.
bool printInfoFromDictionary(const ArchivedDictionary& attributes, PrintRecord& record)
{
    // A false result means the record was left untouched, so the search can go on to another
    // dictionary.
    bool found = false;
    if (const auto* size = dynamic_cast<const ArchivedValue*>(attributes.objectForKey("NSPaperSize").get())) {
        std::vector<double> reals;
        for (const ArchiveValue& value : size->value().values)
            printInfoCollectReals(value, reals);
        // Exactly two positive numbers are accepted, width first as encodeWithCoder writes them:
        // 595 and 842 are taken, 595 and 0 leave the size as it was.
        if (reals.size() == 2 && reals[0] > 0.0 && reals[1] > 0.0) {
            record.paperWidth = static_cast<float>(reals[0]);
            record.paperHeight = static_cast<float>(reals[1]);
            found = true;
        }
    }
    if (const auto* orientation = dynamic_cast<const ArchivedValue*>(attributes.objectForKey("NSOrientation").get())) {
        record.orientation = orientation->int64Value() != 0 ? 1 : 0;
        found = true;
    }
    if (const auto* scale = dynamic_cast<const ArchivedValue*>(attributes.objectForKey("NSScalingFactor").get())) {
        const double factor = scale->isRealNumber() ? scale->doubleValue() : static_cast<double>(scale->int64Value());
        // A factor of 1.5 is stored; 0, 100 or a NaN leaves the current scale, though the key
        // still counts as found.
        if (factor > 0.0 && factor < 100.0)
            record.scaleValue = static_cast<float>(factor);
        found = true;
    }
    return found;
}

void printInfoSearch(const ArchiveValue& value, PrintRecord& record, bool& found)
{
    if (found)
        return;
    if (value.kind == ArchiveValue::Kind::Object) {
        if (const auto* attributes = dynamic_cast<const ArchivedDictionary*>(value.object.get()))
            found = printInfoFromDictionary(*attributes, record);
    }
    // A dictionary that gave nothing does not end the search; once found is true, each further
    // call returns at once.
    for (const ArchiveValue& item : value.items)
        printInfoSearch(item, record, found);
}

}  // namespace

void ArchivedPrintInfo::encodeWithCoder(Coder& coder)
{
    const auto key = [](const char* text) { return std::make_shared<ArchivedString>(text); };
    std::vector<ArchivedDictionary::Entry> entries {
        {key("NSPaperSize"), ArchivedValue::valueWithSize(m_record.paperWidth, m_record.paperHeight)},
        {key("NSOrientation"), ArchivedValue::numberWithInt(m_record.orientation)},
        {key("NSScalingFactor"), ArchivedValue::numberWithFloat(m_record.scaleValue)},
        // Pages are laid out on the whole sheet and clipped, never split.
        {key("NSTopMargin"), ArchivedValue::numberWithFloat(0.0f)},
        {key("NSBottomMargin"), ArchivedValue::numberWithFloat(0.0f)},
        {key("NSLeftMargin"), ArchivedValue::numberWithFloat(0.0f)},
        {key("NSRightMargin"), ArchivedValue::numberWithFloat(0.0f)},
        {key("NSHorizontalPagination"), ArchivedValue::numberWithInt(2)},
        {key("NSVerticalPagination"), ArchivedValue::numberWithInt(2)},
    };
    coder.encodeObject(std::make_shared<ArchivedDictionary>(std::move(entries), "NSMutableDictionary"));
}

void ArchivedPrintInfo::initWithCoder(Coder& coder)
{
    // Absent keys are not written below, so a reused object would otherwise keep its old
    // attributes.
    m_record = PrintRecord {};
    bool found = false;
    // Runs to the end of the object even after a match, so that its remaining groups are consumed.
    while (!coder.atEndOfObject()) {
        const ValueGroup group = coder.decodeGroup();
        for (const ArchiveValue& value : group.values)
            printInfoSearch(value, m_record, found);
    }
}

void ArchivedPrintInfo::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ArchivedPrintInfo>("NSPrintInfo", 1, "NSObject");
}

}  // namespace tessarel
