// Texts of the tags (title, composer, measure texts, rehearsal marks), and
// what every handler shares: the readers of named arguments and the set-up
// each object a tag makes receives.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/ScoreView.h"

namespace tessarel {

namespace {

// An argument as an integer: a float truncated toward zero (held to the
// integer range), an integer, or a string's leading integer.
int32_t guidoArgAsInt(const GuidoTag& tag, int32_t index)
{
    switch (tag.getArgTypeAt(index)) {
    case 'i': return tag.getIntAt(index);
    case 'f': {
        const float value = tag.getFloatAt(index);
        if (!std::isfinite(value))
            return 0;
        return static_cast<int32_t>(std::clamp(value, -2.0e9f, 2.0e9f));
    }
    case 's': return std::atoi(tag.getStringAt(index).c_str());
    default: return 0;
    }
}

}  // namespace

void GuidoConverter::getOffsets(const GuidoTag& tag, int32_t& dx, int32_t& dy)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) == "dx")
            dx = guidoArgAsInt(tag, i);
        else if (tag.getTagNameAt(i) == "dy")
            dy = guidoArgAsInt(tag, i);
    }
}

void GuidoConverter::getHeight(const GuidoTag& tag, int32_t& height)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "height")
            height = guidoArgAsInt(tag, i);
}

float GuidoConverter::getBeatOffset(const GuidoTag& tag)
{
    float offset = 0.0f;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) != "beatOffset")
            continue;
        switch (tag.getArgTypeAt(i)) {
        case 'f': offset = tag.getFloatAt(i); break;
        case 'i': offset = static_cast<float>(tag.getIntAt(i)); break;
        case 's': offset = static_cast<float>(std::atof(tag.getStringAt(i).c_str())); break;
        default: break;
        }
    }
    return std::isfinite(offset) ? offset : 0.0f;
}

float GuidoConverter::extractPosFrom(const GuidoTag& tag, int32_t index)
{
    switch (tag.getArgTypeAt(index)) {
    case 'f': return std::isfinite(tag.getFloatAt(index)) ? tag.getFloatAt(index) : 0.0f;
    case 'i': return static_cast<float>(tag.getIntAt(index));
    case 's': {
        const std::string& text = tag.getStringAt(index);
        const std::string number = text.substr(0, text.find("hs"));
        const float value = static_cast<float>(std::atof(number.c_str()));
        return std::isfinite(value) ? value : 0.0f;
    }
    default: return 0.0f;
    }
}

void GuidoConverter::setUpImported(const std::shared_ptr<LMImage>& image, float position)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    image->setImageID(score.nextID());
    image->setPointSize(score.currentImageSize());
    image->setQVScore(&score);
    image->setMeasureNum(0);
    const int32_t voice = importVoice();
    image->setVoiceNum(voice);
    image->setSaveStaffNum(voice / ScoreView::voicesPerStaff);
    image->setPasteOffset(position + state.masterBeatAdjuster);
    image->setBeatPos(image->pasteOffset());
    state.guidoList.push_back(image);
}

}  // namespace tessarel
