/*
 * Answers how a staff is routed for playback (output module, channel, bank, patch, transposition,
 * volume) and fills those settings from a list of instruments. The lookups read per-staff tables
 * in the score's document fields and hold no state of their own. The measure-aware ones first
 * search the score for a mark or dynamic, then fall back to the table value or a fixed default.
 * The setup function writes the same tables and then has the track drawer take them over, so later
 * lookups see the new routing.
 */
#include "document/playback/StaffRouting.h"

#include "document/score/ScoreView.h"
#include "document/playback/TrackDrawer.h"

#include <algorithm>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "platform/SystemLog.h"
#include "playback/CTStaff.h"

namespace tessarel {

namespace {

// The modules a staff may name: its stored code is ScoreView::convertToOutcode's.
constexpr int32_t staffRoutingModules = 18;

// Signed copy of the table size, so that staff numbers, which may be negative, compare correctly
// against it.
constexpr int32_t staffRoutingStaves = static_cast<int32_t>(ScoreDocumentFields::staves);

// Must be asked before a staff number is cast to size_t: -1 would turn into a huge index.
bool staffRoutingStaff(int32_t staff)
{
    return staff >= 0 && staff < staffRoutingStaves;
}

}  // namespace

// Inverts convertToOutcode by trying the modules in ascending order, so the lowest one wins if two
// share a code.
int32_t StaffRouting::moduleFromCode(int32_t code)
{
    for (int32_t module = 0; module < staffRoutingModules; ++module)
        if (ScoreView::convertToOutcode(module) == code)
            return module;
    // An unknown code falls back to module 2, the one the track setup treats as the sampler.
    return 2;
}

// A staff outside the tables reads staff 0's entry, so the result is still a module from 0 to 17.
int32_t StaffRouting::outputDeviceOnStaff(const ScoreView& score, int32_t staff)
{
    return moduleFromCode(score.fields().soundMessageData[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)]);
}

// The staff counter is itself included in the scan, so it acts as the last staff's index, not as a
// count.
bool StaffRouting::usesInstrumentChains(const ScoreView& score)
{
    // Devices 8-13 are the six chains.
    for (int32_t staff = 0; staff <= score.globalStaffCounter() && staffRoutingStaff(staff); ++staff) {
        const int32_t device = outputDeviceOnStaff(score, staff);
        if (device >= 8 && device < 14)
            return true;
    }
    return false;
}

int32_t StaffRouting::channelOnStaff(const ScoreView& score, int32_t staff)
{
    const int32_t channel = score.fields().midiChannels[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)];
    // A stored 0 plays on channel 1 and a stored 20 on channel 16.
    return std::clamp(channel, 1, 16);
}

// Turns a bank letter of either case into 0 to 7: 'c' and 'C' both give 2. The letter 'a' and
// anything unrecognised give bank 0.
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

// Folds bank and channel into one number from 1 to 128: channel 5 in bank 'c' is 5 + 16 * 2 = 37.
int32_t StaffRouting::getChannelOfGStaff(const ScoreView& score, int32_t staff)
{
    // The double modulo wraps negative staves too, so -1 means the last staff of the tables
    // instead of an invalid index.
    const int32_t track = ((staff % staffRoutingStaves) + staffRoutingStaves) % staffRoutingStaves;
    return channelOnStaff(score, track) + 16 * getBankAt(score, track);
}

int32_t StaffRouting::networkChannelOnStaff(const ScoreView& score, int32_t staff)
{
    return staffRoutingStaff(staff) ? score.fields().networkChannel[static_cast<std::size_t>(staff)] : 0;
}

int32_t StaffRouting::patchAt(const ScoreView& score, int32_t staff)
{
    return staffRoutingStaff(staff) ? score.fields().midiPatches[static_cast<std::size_t>(staff)] : 1;
}

int32_t StaffRouting::playbackTransAt(const ScoreView& score, int32_t staff)
{
    return staffRoutingStaff(staff) ? score.fields().midiTranspose[static_cast<std::size_t>(staff)] : 0;
}

int32_t StaffRouting::bankOnAt(const ScoreView& score, int32_t staff, int32_t measure)
{
    if (!staffRoutingStaff(staff))
        return 0;
    // Marks are looked up through the staff's first voice index; -1 means none was found, and the
    // staff's own bank then applies.
    const int32_t marked = score.findLastBankBeforeOn(measure, staff * ScoreView::voicesPerStaff);
    return marked != -1 ? marked : getBankAt(score, staff);
}

int32_t StaffRouting::patchOnAt(const ScoreView& score, int32_t staff, int32_t measure)
{
    if (!staffRoutingStaff(staff))
        return 1;
    // At measure 0 no mark is searched for, so the start of the score takes the patch from the
    // track settings.
    const int32_t marked = measure > 0 ? score.findLastPatchBeforeOn(measure, staff * ScoreView::voicesPerStaff) : -1;
    return marked != -1 ? marked : patchAt(score, staff);
}

int32_t StaffRouting::panningPositionAt(const ScoreView& score, int32_t staff)
{
    return score.fields().midiPan[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)];
}

int32_t StaffRouting::volumeValueAt(const ScoreView& score, int32_t staff)
{
    return score.fields().midiVolume[static_cast<std::size_t>(staffRoutingStaff(staff) ? staff : 0)];
}

// The dynamics decide the volume only after measure 0, and only for the outside player or when
// dynamics are played; otherwise the stored track volume holds.
int32_t StaffRouting::volumeOnAtOnDevice(const ScoreView& score, int32_t staff, int32_t measure, int32_t deviceCode,
    bool playsDynamics, const DynamicScale& scale)
{
    if (!staffRoutingStaff(staff))
        return 80;
    if (measure != 0 && (deviceCode == CTStaff::outsidePlayerBit || playsDynamics))
        return findLastVelocityBeforeOn(score, measure, staff, deviceCode, scale);
    return volumeValueAt(score, staff);
}

int32_t StaffRouting::findLastVelocityBeforeOn(
    const ScoreView& score, int32_t measure, int32_t staff, int32_t deviceCode, const DynamicScale& scale)
{
    const int32_t code = lastDynamicBefore(score, measure, staff);
    // No dynamic before the start: the level a staff starts at without one.
    if (code == 0)
        return 80;
    const CTStaff dynamics(staff, scale);
    const bool second = CTStaff::isDoubleDynamic(code);
    // A double dynamic counts with its second value. The outside player uses the fixed conversion,
    // so the scale passed in affects other devices only.
    const float value = deviceCode == CTStaff::outsidePlayerBit
        ? (second ? CTStaff::secondValueFromCTDynamic(code) : CTStaff::valueFromCTDynamic(code))
        : (second ? dynamics.secondValueFromDynamic(code) : dynamics.valueFromDynamic(code));
    // The fraction is cut off, not rounded.
    return static_cast<int32_t>(value);
}

// Searches backwards and returns the nearest dynamic's code, or 0 if there is none. Only the
// staff's first voice is read.
int32_t StaffRouting::lastDynamicBefore(const ScoreView& score, int32_t measure, int32_t staff)
{
    const auto& voices = score.voices();
    const auto voice = static_cast<std::size_t>(staff) * ScoreView::voicesPerStaff;
    if (staff < 0 || voice >= voices.size())
        return 0;
    const auto& measures = voices[voice];
    // The given measure is excluded, and one past the end is cut to the voice's length: measure 9
    // in a voice of 4 starts at index 3.
    for (int32_t m = std::min<int32_t>(measure, static_cast<int32_t>(measures.size())) - 1; m >= 0; --m) {
        const auto& voiceMeasure = measures[static_cast<std::size_t>(m)];
        if (voiceMeasure == nullptr)
            continue;
        const auto& images = voiceMeasure->noteList();
        for (auto it = images.rbegin(); it != images.rend(); ++it)
            if (*it != nullptr && isADynamic((*it)->routineCode()))
                return (*it)->routineCode();
    }
    return 0;
}

// Prefers the first label lookup, then the second, then a number counted from 1, so staff index 0
// becomes "staff 1".
std::string StaffRouting::getStaffLabelFromVoice(const ScoreView& score, int32_t voice)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    if (std::string label = score.findMStringFromGNum(staff); !label.empty())
        return label;
    if (std::string label = score.findSStringFromGNum(staff); !label.empty())
        return label;
    return "staff " + std::to_string(staff + 1);
}

std::vector<StaffRouting::TrackRow> StaffRouting::setupTracksUsing(
    ScoreView& score, std::span<const TrackInstrument> instruments, bool transpose)
{
    constexpr int32_t sampler = 2;
    constexpr int32_t lastDevice = staffRoutingModules - 1;
    constexpr int32_t channels = 16;
    // Sampler and other instruments count channels separately, so one group does not use up the
    // other's.
    int32_t samplerChannel = 1;
    int32_t otherChannel = 1;
    int32_t samplerOffset = 0;
    int32_t otherOffset = 0;
    std::vector<TrackRow> rows;
    ScoreDocumentFields& tracks = score.fields();
    bool staffLeft = true;
    for (const TrackInstrument& instrument : instruments) {
        if (!staffLeft)
            break;
        // A skipped instrument takes neither a staff nor a channel, so the next one moves up into
        // its place.
        if (instrument.device < 0 || instrument.device > lastDevice) {
            systemLog("tracks: device " + std::to_string(instrument.device) + " is not an output; instrument skipped");
            continue;
        }
        const bool onSampler = instrument.device == sampler;
        // Patch 128 on device 3 is a marker for percussion and is stored as patch 1 in the
        // percussion bank.
        const bool percussion = instrument.device == 3 && instrument.patch == 128;
        TrackRow row;
        row.channel = onSampler ? samplerChannel : otherChannel;
        row.patch = percussion ? 1 : instrument.patch;
        row.bank = percussion ? percussionBank : melodicBank;
        row.transposition = transpose ? instrument.transposition : 0;
        row.output = ScoreView::convertToOutcode(onSampler ? samplerOffset + sampler : otherOffset + instrument.device);
        const int32_t staves = instrument.numStaves == 2 ? 2 : 1;
        for (int32_t k = 0; k < staves; ++k) {
            // One row is added per staff written, so the row count doubles as the next free staff
            // index.
            const auto staff = rows.size();
            if (staff >= ScoreDocumentFields::staves) {
                systemLog("tracks: the score has " + std::to_string(ScoreDocumentFields::staves)
                    + " staves; the instruments after them are not set");
                // Ends the outer loop as well; a two-staff instrument may by then have only its
                // first staff set.
                staffLeft = false;
                break;
            }
            tracks.midiChannels[staff] = row.channel;
            tracks.midiPatches[staff] = row.patch;
            tracks.dlsBanks[staff] = row.bank;
            tracks.midiTranspose[staff] = row.transposition;
            tracks.soundMessageData[staff] = row.output;
            rows.push_back(row);
        }
        // Advances once per instrument, so both staves of a two-staff instrument share a channel.
        // After 16 channels the group starts again at 1, two modules higher: the 17th sampler
        // instrument gets channel 1 on module 4.
        int32_t& counter = onSampler ? samplerChannel : otherChannel;
        int32_t& offset = onSampler ? samplerOffset : otherOffset;
        if (++counter > channels) {
            counter = 1;
            offset += 2;
        }
    }
    // The track drawer shows the new tracks (else its old rows would be
    // written back over them before the next performance or save); it loads
    // the score's sound banks into the sampler modules, then every track
    // selects its program there.
    score.trackDrawer().localTransferMidiSettings();
    return rows;
}

}  // namespace tessarel
