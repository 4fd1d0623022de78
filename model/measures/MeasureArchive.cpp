// Both archive forms of a measure.
#include "model/measures/Measure.h"

#include <algorithm>
#include <array>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "model/core/ArchivedLists.h"
#include "model/notes/LMChord.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// The listed object as a score object, or null. The type query walks an
// object's class chain; a score's lists hold a few kinds over and over, so the
// kinds found to be score objects are remembered and met again by their type
// alone.
std::shared_ptr<LMImage> measureListImage(const ArchivablePtr& entry)
{
    constexpr std::size_t remembered = 8;
    thread_local std::array<const std::type_info*, remembered> imageKinds {};
    thread_local std::size_t next = 0;
    if (!entry)
        return nullptr;
    const std::type_info* const kind = &typeid(*entry);
    for (const std::type_info* known : imageKinds)
        if (known == kind)
            return std::static_pointer_cast<LMImage>(entry);
    auto image = std::dynamic_pointer_cast<LMImage>(entry);
    if (image) {
        imageKinds[next] = kind;
        next = (next + 1) % remembered;
    }
    return image;
}

}  // namespace

void Measure::registerClass(ClassRegistry& registry)
{
    registry.registerClass<Measure>("Measure", 0, "NSObject");
    registry.setFieldLayout("Measure", [] { return archiveFields().layout(); });
}

const FieldTable<Measure>& Measure::archiveFields()
{
    using F = FieldsOf<Measure>;
    static const FieldTable<Measure> table {"measure",
        {
            F::integer<&Measure::m_measureNum>(0, "measureNum"),
            F::integer<&Measure::m_voiceNum>(0, "voiceNum"),
            F::flag<&Measure::m_hidden>(0, "hidden"),
            F::objectVia(
                0, "noteList", [](const Measure& measure) { return mutableArrayOf(measure.m_noteList); },
                // Reading keeps only images a sound score can hold, each once, and
                // moves them to the measure's own number and voice.
                [](Measure& measure, const ArchivablePtr& list) {
                    measure.m_noteList.clear();
                    if (!list)
                        return;
                    const auto array = std::dynamic_pointer_cast<ArchivedArray>(list);
                    if (!array)
                        throw ArchiveError("A measure's note list is not an array");

                    // Walked from the end, as the list is cleaned in place.
                    const auto& entries = array->objects();
                    // Kept in the measure's own list, back to front, and turned round.
                    ImageList& kept = measure.m_noteList;
                    kept.reserve(entries.size());
                    // An object named more than once stays once. A measure's few
                    // objects are looked for among those met so far (a set per
                    // measure cost a large score's open an allocation per note);
                    // a set keeps the check linear for lists of many objects.
                    constexpr std::size_t searchedUpTo = 64;
                    std::array<const LMImage*, searchedUpTo> met;
                    std::size_t metCount = 0;
                    std::unordered_set<const LMImage*> metMany;
                    const auto firstMeeting = [&](const LMImage* image) {
                        if (entries.size() > searchedUpTo)
                            return metMany.insert(image).second;
                        if (std::find(met.begin(), met.begin() + metCount, image) != met.begin() + metCount)
                            return false;
                        met[metCount++] = image;
                        return true;
                    };
                    std::size_t emptyChords = 0;
                    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
                        auto image = measureListImage(*entry);
                        if (!image || !(image->pointSize() > 1.0f) || !(image->x1() > -LMImage::coordinateLimit)
                            || !(image->x1() < LMImage::coordinateLimit))
                            continue;
                        if (!firstMeeting(image.get()))
                            continue;
                        if (const auto* chord = image->asChord(); chord != nullptr && chord->noteList().empty()) {
                            ++emptyChords;
                            continue;
                        }
                        if (image->measureNum() != measure.m_measureNum)
                            image->setMeasureNum(measure.m_measureNum);
                        if (image->voiceNum() != measure.m_voiceNum)
                            image->setVoiceNum(measure.m_voiceNum);
                        kept.push_back(std::move(image));
                    }
                    std::reverse(kept.begin(), kept.end());
                    if (emptyChords == 1)
                        systemLog("remove a chord with no notes\n");
                    else if (emptyChords > 1)
                        systemLog("remove " + std::to_string(emptyChords) + " chords with no notes\n");
                }),
        }};
    return table;
}

void Measure::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void Measure::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
    m_score = nullptr;
    m_mInfo = nullptr;
}

}  // namespace tessarel
