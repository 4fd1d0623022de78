/*
 * Ties a text holding a metronome number to a row of the score's tempo map. The number is parsed
 * from the text and written at the measure and whole beat where the text stands, and that pair is
 * remembered as the link. When the text moves, the remembered link tells the score which row to
 * shift, so it must be read before it is replaced. A link measure of -1 means there is no row to
 * move yet.
 */
#include "model/text/LMTempoText.h"

#include <cmath>
#include <string>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Halves away from zero, as the tempo rows are placed.
float tempoTextWholeBeat(float position)
{
    return std::round(position);
}

}  // namespace

LMTempoText::LMTempoText()
{
    setRoutineCode(tempoTextCode);
}

// Returns null when the measure has no spine or system, or the system has no staves. The tempo is
// inserted last because that step reads the string, score, measure and beat set before it.
std::shared_ptr<LMTempoText> LMTempoText::createTempoTextWithText(
    Score& score, int32_t measure, float beat, std::string_view string, int32_t voiceInStaff)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    const System* system = score.findSystemFromMeasure(measure);
    if (spine == nullptr || system == nullptr || system->staffList().empty())
        return nullptr;
    const LMStaff& top = *system->staffList().front();
    const float size = score.currentImageSize();
    const Rect rect {top.x1() + spine->getBeatPos(beat) + 16.0f, top.topLine() + 40.0f, 1.5f * size, 0.667f * size};
    const LabelFont font {"Helvetica", 14.0f};
    auto text = std::make_shared<LMTempoText>();
    text->initTextFrameInView(rect, score.pageIndexOfMeasure(measure), font, Colour::black());
    // The frame stands where it was asked for: its lower-left corner 16 right of
    // the beat and 40 above the top line, not where a text tool's click puts it.
    text->setFrame(rect);
    text->setString(string);
    text->setCoords();
    text->setImageID(score.nextID());
    text->setQVScore(&score);
    text->setMeasureNum(measure);
    // It is anchored where it starts, right of the beat it was made for.
    const float anchor = score.getBeatPosFromXInMeasure(static_cast<float>(rect.x), measure);
    text->setBeatPos(anchor);
    score.addText(*text);
    // The staff is picked by the middle of the requested frame, before fitting the font can change
    // the height.
    LMStaff* staff = closestStaff(*system, static_cast<float>(rect.y + rect.height / 2.0));
    text->setFont(font);
    // The font fits the frame to the text from its top; the corner stays.
    text->setFrameOrigin(static_cast<float>(rect.x), static_cast<float>(rect.y));
    if (staff != nullptr) {
        text->setStaffAssoc(staff);
        text->setVoiceNum(staff->gStaffNum() * Score::voicesPerStaff + voiceInStaff);
    }
    text->setCoords();
    text->countSteps();
    const auto& voices = score.voices();
    // With a voice or measure out of range the text is not filed in a measure, but it stays in the
    // score's text list and still sets its tempo.
    if (text->voiceNum() >= 0 && static_cast<std::size_t>(text->voiceNum()) < voices.size()) {
        const auto& list = voices[static_cast<std::size_t>(text->voiceNum())];
        if (measure >= 0 && static_cast<std::size_t>(measure) < list.size())
            list[static_cast<std::size_t>(measure)]->addImageAt(text, anchor);
    }
    text->insertNewTempo();
    return text;
}

void LMTempoText::initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour)
{
    LMDimText::initTextFrameInView(rect, page, font, colour);
    setRoutineCode(tempoTextCode);
    m_tempoType = defaultTempoType;
    // No link yet, so calcOffsets leaves the tempo map alone until a valid number has been
    // inserted.
    m_measureLink = -1;
}

float LMTempoText::parseString() const
{
    const std::string all = string();
    // "120-132" is read as 120, and "96 bpm" as 96.
    const std::string first = all.substr(0, all.find('-'));
    std::string digits;
    for (const char c : first)
        if ((c >= '0' && c <= '9') || c == '.')
            digits += c;
    if (digits.empty())
        return 0.0f;
    try {
        return std::stof(digits);
    } catch (const std::exception&) {
        // Reached for a lone "." or for a number too large for a float; callers treat 0 as no
        // usable tempo.
        return 0.0f;
    }
}

void LMTempoText::insertNewTempo()
{
    if (text().length() < 2)
        return;
    const float tempo = parseString();
    // Both ends are excluded: 30 and 400 are refused, 30.5 is taken. Returning here leaves the
    // link and the map as they were, so a half-typed number does no harm.
    if (!(tempo > 30.0f && tempo < 400.0f))
        return;
    m_measureLink = measureNum();
    m_beatLink = tempoTextWholeBeat(beatPos());
    Score* owner = score();
    if (owner == nullptr)
        return;
    if (measureNum() != 0) {
        // A row already at this measure and beat gets the new tempo instead of a second row beside
        // it.
        const int32_t row = owner->findRowWith(m_measureLink, m_beatLink);
        if (row >= 0)
            owner->setTempoTempo(row, tempo);
        else
            owner->insertNewTempo(m_tempoType, m_measureLink, tempo, m_beatLink);
    } else {
        owner->insertNewTempo(m_tempoType, 0, tempo, m_beatLink);
    }
}

void LMTempoText::calcOffsets()
{
    // The base call may change the measure and beat, so the new link is read only after it.
    LMText::calcOffsets();
    const int32_t oldMeasure = m_measureLink;
    const float oldBeat = m_beatLink;
    const int32_t newMeasure = measureNum();
    const float newBeat = tempoTextWholeBeat(beatPos());
    if (oldMeasure == -1)
        return;
    m_measureLink = newMeasure;
    m_beatLink = newBeat;
    // A small shift within the same whole beat changes nothing: beats 1.2 and 1.4 both round to 1.
    // A number outside the accepted range is passed on as 0.
    if ((oldMeasure != newMeasure || oldBeat != newBeat) && score() != nullptr) {
        const float tempo = parseString();
        score()->adjustTempoMapFromTo(oldMeasure, oldBeat, newBeat, newMeasure,
            tempo > 30.0f && tempo < 400.0f ? tempo : 0.0f, m_tempoType);
    }
}

void LMTempoText::afterMove()
{
    calcOffsets();
    // A moved row may no longer be in order, so the map is sorted once the link is up to date.
    if (score() != nullptr)
        score()->sortTempoMap();
}

void LMTempoText::adjustNewText()
{
    LMText::adjustNewText();
    insertNewTempo();
}

Rect LMTempoText::getEraseRect() const
{
    Rect frame = bounds();
    // The area reaches further left to cover the note symbol and "=" drawn before the number. At
    // point size 20 it gains 30 on the left and 5 on the right, then 4 on each side.
    frame.x -= 1.5 * pointSize();
    frame.width += 1.75 * pointSize();
    const double grow = 0.2 * pointSize();
    return frame.insetBy(-grow, -grow);
}

std::shared_ptr<LMImage> LMTempoText::copyWithZone() const
{
    auto copy = std::make_shared<LMTempoText>();
    copyDataTo(*copy);
    return copy;
}

void LMTempoText::copyDataTo(LMImage& target) const
{
    LMDimText::copyDataTo(target);
    // A target of another class receives only the base data.
    if (auto* text = dynamic_cast<LMTempoText*>(&target))
        archiveFields().copy(*this, *text);
}

const FieldTable<LMTempoText>& LMTempoText::archiveFields()
{
    using F = FieldsOf<LMTempoText>;
    using T = LMTempoText;
    static const FieldTable<LMTempoText> table {"tempoText",
        {
            F::integer<&T::m_tempoType>(0, "tempoType", defaultTempoType),
            F::integer<&T::m_measureLink>(1, "measureLink").orElse([](T& text) {
                // An archive without a link takes it from the text's own measure, and the beat
                // likewise, which works because the base part is decoded first.
                text.m_measureLink = text.measureNum();
            }),
            F::real<&T::m_beatLink>(2, "beatLink").orElse([](T& text) {
                text.m_beatLink = tempoTextWholeBeat(text.beatPos());
            }),
        },
        {tempoTypeVersion, linkVersion, linkVersion}};
    return table;
}

void LMTempoText::encodeWithCoder(Coder& coder)
{
    // The base fields come first and this class's fields after them; initWithCoder must read in
    // the same order.
    LMText::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMTempoText::initWithCoder(Coder& coder)
{
    LMText::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

void LMTempoText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTempoText>("LMTempoText", 0, "LMDimText");
    registry.setFieldLayout("LMTempoText", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
