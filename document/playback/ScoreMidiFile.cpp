#include "document/playback/ScoreMidiFile.h"

#include <algorithm>
#include <array>

#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/playback/PickupMeasure.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"
#include "playback/RBNote.h"
#include "playback/RBOpenFileStreamForWriting.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"

namespace tessarel {

namespace {

constexpr int32_t percussionChannel = 10;
constexpr int32_t percussionClef = 17;
constexpr int32_t otherPercussionClef = 328;

// An upbeat takes only its own time: everything after it comes earlier by
// what the measure lacks, so the first full measure starts on its downbeat.
void closePickupGap(const ScoreView& score, RBScore& performance)
{
    const float missing = PickupMeasure::shortfallOf(score);
    if (missing <= 0.0f)
        return;
    const double end = static_cast<double>(PickupMeasure::nominalLengthOf(score) - missing);
    for (const std::shared_ptr<RBPart>& part : performance.parts())
        for (const std::shared_ptr<RBNote>& event : part->notes())
            if (event->timeTag() > end)
                event->setTimeTag(std::max(end, event->timeTag() - static_cast<double>(missing)));
}

bool isPercussionStaff(const ScoreView& score, int32_t staff)
{
    const MeasureInfo* info = score.measureInfo(0);
    const int32_t clef = info != nullptr ? info->clefOnAt(staff, 0.0f) : 0;
    return clef == percussionClef || clef == otherPercussionClef;
}

// Channel 10 is General MIDI's drum kit. A pitched staff lands there only by
// the new score's count of one channel a staff (its tenth, twenty-sixth, ...
// staff); such a staff moves to a channel no staff of the performance uses.
// A staff routed to channel 10 any other way keeps it.
void movePitchedStavesOffDrums(const ScoreView& score, RBScore& performance)
{
    std::array<bool, 17> used {};
    std::vector<RBPart*> moving;
    for (const std::shared_ptr<RBPart>& part : performance.parts()) {
        const std::shared_ptr<RBNote>& info = part->infoNote();
        if (info == nullptr || part->isEmpty())
            continue;
        const int32_t staff = info->staffID();
        if (staff < 0 || staff >= ScoreView::maxStaves)
            continue;
        const int32_t channel = StaffRouting::channelOnStaff(score, staff);
        used[static_cast<std::size_t>(std::clamp(channel, 0, 16))] = true;
        if (channel == percussionChannel && staff % 16 == percussionChannel - 1 && !isPercussionStaff(score, staff))
            moving.push_back(part.get());
    }
    int32_t free = 0;
    for (int32_t channel = 1; channel <= 16 && free == 0; ++channel)
        if (channel != percussionChannel && !used[static_cast<std::size_t>(channel)])
            free = channel;
    if (free == 0 || moving.empty())
        return;
    // Only the channel within the bank changes; a bank-coded channel keeps its bank.
    const auto moved = [free](int32_t channel) {
        return channel >= 1 && (channel - 1) % 16 == percussionChannel - 1 ? channel - percussionChannel + free : channel;
    };
    for (RBPart* part : moving) {
        part->infoNote()->setMidiChan(static_cast<int16_t>(moved(part->infoNote()->midiChan())));
        for (const std::shared_ptr<RBNote>& event : part->notes())
            event->setMidiChan(static_cast<int16_t>(moved(event->midiChan())));
    }
}

// While a file is written, the score's own tempo marks govern it even where
// the tempo-map switch is off: a file has no tempo panel to follow instead.
class TempoMapForFile {
public:
    explicit TempoMapForFile(ScoreView& score)
        : m_map(score.tempoMap())
        , m_wasOn(m_map.isOn())
    {
        if (!m_wasOn && holdsMarks(m_map))
            m_map.setOn(true);
    }
    ~TempoMapForFile() { m_map.setOn(m_wasOn); }
    TempoMapForFile(const TempoMapForFile&) = delete;
    TempoMapForFile& operator=(const TempoMapForFile&) = delete;

private:
    static bool holdsMarks(const TempoMap& map)
    {
        const TempoMap pristine;
        return map.rows() != pristine.rows();
    }

    TempoMap& m_map;
    bool m_wasOn;
};

}  // namespace

std::shared_ptr<RBScore> ScoreMidiFile::perform(ScoreView& score, int32_t startMeasure)
{
    Player::Services services;
    services.activity = [] { return static_cast<int>(Activity::SavingScore); };
    services.mainScore = [&score]() -> const ScoreView* { return &score; };
    // A file carries what the score's staves play: no program or bank change
    // where the sampler a staff plays on refuses them.
    services.samplerAllowsProgramChanges = [&score] {
        DLSController* sound = score.controller() != nullptr ? score.controller()->dlsController() : nullptr;
        return sound == nullptr || sound->dlsAllowsPatchChanges();
    };
    Player player(std::move(services));
    PerformanceBuilder::Options options;
    options.activity = Activity::SavingScore;
    PerformanceBuilder::createAllVoicesFromWithDelay(score, player, startMeasure, 0.0f, options);
    return player.getScore();
}

std::shared_ptr<RBScore> ScoreMidiFile::performForFile(ScoreView& score, int32_t startMeasure)
{
    std::shared_ptr<RBScore> performance;
    {
        const TempoMapForFile tempi(score);
        performance = perform(score, startMeasure);
    }
    if (startMeasure == 0)
        closePickupGap(score, *performance);
    movePitchedStavesOffDrums(score, *performance);
    return performance;
}

std::vector<std::uint8_t> ScoreMidiFile::encode(ScoreView& score, int32_t startMeasure)
{
    std::vector<std::uint8_t> data;
    performForFile(score, startMeasure)->writeMidifileStream(data);
    return data;
}

std::filesystem::path ScoreMidiFile::pathWithExtension(const std::filesystem::path& path)
{
    return RBFileStreamPathWithExtension(path, "mid");
}

bool ScoreMidiFile::saveAsMidiFile(ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    if (path.empty()) {
        if (error != nullptr)
            *error = "no path to write the MIDI file to";
        return false;
    }
    return performForFile(score)->writeMidifile(path, error);
}

}  // namespace tessarel
