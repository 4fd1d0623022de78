#include "document/playback/StaffRouting.h"

#include "document/ScoreView.h"

#include <algorithm>

namespace tessarel {

namespace {

// The modules a staff may name: its stored code is ScoreView::convertToOutcode's.
constexpr int32_t staffRoutingModules = 18;

constexpr int32_t staffRoutingStaves = static_cast<int32_t>(ScoreDocumentFields::staves);

bool staffRoutingStaff(int32_t staff)
{
    return staff >= 0 && staff < staffRoutingStaves;
}

}  // namespace

int32_t StaffRouting::moduleFromCode(int32_t code)
{
    for (int32_t module = 0; module < staffRoutingModules; ++module)
        if (ScoreView::convertToOutcode(module) == code)
            return module;
    return 2;
}

int32_t StaffRouting::outputDeviceOnStaff(const ScoreView& score, int32_t staff)
{
    return moduleFromCode(score.fields().soundMessageData[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)]);
}

int32_t StaffRouting::channelOnStaff(const ScoreView& score, int32_t staff)
{
    const int32_t channel = score.fields().midiChannels[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)];
    return std::clamp(channel, 1, 16);
}

int32_t StaffRouting::getBankAt(const ScoreView& score, int32_t staff)
{
    if (!staffRoutingStaff(staff))
        return 0;
    const int32_t letter = score.fields().midiBanks[static_cast<std::size_t>(staff)] & 0xFF;
    if (letter >= 'b' && letter <= 'h')
        return letter - 'a';
    if (letter >= 'B' && letter <= 'H')
        return letter - 'A';
    return 0;
}

int32_t StaffRouting::getChannelOfGStaff(const ScoreView& score, int32_t staff)
{
    const int32_t track = ((staff % staffRoutingStaves) + staffRoutingStaves) % staffRoutingStaves;
    return channelOnStaff(score, track) + 16 * getBankAt(score, track);
}

int32_t StaffRouting::playbackTransAt(const ScoreView& score, int32_t staff)
{
    return staffRoutingStaff(staff) ? score.fields().midiTranspose[static_cast<std::size_t>(staff)] : 0;
}

std::string StaffRouting::getStaffLabelFromVoice(const ScoreView& score, int32_t voice)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    if (std::string label = score.findMStringFromGNum(staff); !label.empty())
        return label;
    if (std::string label = score.findSStringFromGNum(staff); !label.empty())
        return label;
    return "staff " + std::to_string(staff + 1);
}

}  // namespace tessarel
