#include "document/playback/ScoreMidiFile.h"

#include "document/ScoreView.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "model/core/ArchiveContext.h"
#include "playback/RBOpenFileStreamForWriting.h"
#include "playback/RBScore.h"

namespace tessarel {

std::shared_ptr<RBScore> ScoreMidiFile::perform(ScoreView& score, int32_t startMeasure)
{
    Player::Services services;
    services.activity = [] { return static_cast<int>(Activity::SavingScore); };
    services.mainScore = [&score]() -> const ScoreView* { return &score; };
    Player player(std::move(services));
    PerformanceBuilder::Options options;
    options.activity = Activity::SavingScore;
    PerformanceBuilder::createAllVoicesFromWithDelay(score, player, startMeasure, 0.0f, options);
    return player.getScore();
}

std::vector<std::uint8_t> ScoreMidiFile::encode(ScoreView& score, int32_t startMeasure)
{
    std::vector<std::uint8_t> data;
    perform(score, startMeasure)->writeMidifileStream(data);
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
    return perform(score)->writeMidifile(path, error);
}

}  // namespace tessarel
