#include "interchange/MusicXMLWriterState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// A syllable stands at its note's beat; what placing left between them is
// rounding, not another beat.
constexpr float sameBeat = 1.0f / 1024.0f;

int32_t staffOfImage(const LMImage& image)
{
    return image.staffAssoc() != nullptr ? image.staffAssoc()->gStaffNum() : image.saveStaffNum();
}

}  // namespace

void MusicXMLWriterState::reset()
{
    m_xml.clear();
    m_ties.clear();
    m_slides.clear();
    m_slurs.clear();
    m_beatMultiplier = 1.0f;
    m_octaveShift = 0;
    m_syllables.clear();
    m_wordGoesOn.clear();
}

void MusicXMLWriterState::keepSyllables(const std::vector<LMLyric*>& lyrics)
{
    m_syllables.clear();
    m_wordGoesOn.clear();
    for (const LMLyric* lyric : lyrics) {
        if (lyric == nullptr || lyric->getText().empty())
            continue;
        m_syllables[{staffOfImage(*lyric), lyric->measureNum()}].push_back(lyric);
        if (lyric->hasDash() && lyric->dashTo() != nullptr)
            m_wordGoesOn.insert(lyric->dashTo());
    }
}

std::vector<const LMLyric*> MusicXMLWriterState::takeSyllablesAt(const LMImage& note)
{
    std::vector<const LMLyric*> taken;
    const auto found = m_syllables.find({staffOfImage(note), note.measureNum()});
    if (found == m_syllables.end())
        return taken;
    std::vector<const LMLyric*>& left = found->second;
    const auto at = [&note](const LMLyric* lyric) { return std::abs(lyric->beatPos() - note.beatPos()) <= sameBeat; };
    std::copy_if(left.begin(), left.end(), std::back_inserter(taken), at);
    left.erase(std::remove_if(left.begin(), left.end(), at), left.end());
    // Verse by verse, as a reader numbers them.
    std::stable_sort(taken.begin(), taken.end(),
        [](const LMLyric* a, const LMLyric* b) { return a->verse() < b->verse(); });
    return taken;
}

}  // namespace tessarel
