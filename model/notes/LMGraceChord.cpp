#include "model/notes/LMGraceChord.h"

#include "model/notes/LMGraceNote.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMGraceChord> LMGraceChord::create()
{
    auto chord = std::make_shared<LMGraceChord>();
    chord->setRoutineCode(graceChordCode);
    return chord;
}

void LMGraceChord::setChordStem(const LMNote& member)
{
    float end = direction() == -1 ? member.y1() - pointSize() : member.y1() + pointSize();
    if (staffAssoc() != nullptr)
        end = stemEndReachingMiddleLine(direction(), end, staffAssoc()->midLine());
    LMImage::sety2(end);
}

float LMGraceChord::durationFromGraceNote() const
{
    const auto* main = dynamic_cast<const LMGraceNote*>(mainNote().get());
    return main != nullptr ? main->durationFromGraceNote() : 1.0f;
}

std::shared_ptr<LMImage> LMGraceChord::copyWithZone() const
{
    auto copy = create();
    copyDataTo(*copy);
    return copy;
}

void LMGraceChord::finishDecoding()
{
    LMChord::finishDecoding();
    if (!noteList().empty())
        chooseMainNote();
}

void LMGraceChord::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGraceChord>("LMGraceChord", 0, "LMChord");
    // Nothing of its own is archived; the empty layout lets the dump name the chord's values.
    registry.setFieldLayout("LMGraceChord", [] { return FieldLayout {}; });
}

}  // namespace tessarel
