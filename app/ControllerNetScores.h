#pragma once

#include <cstddef>
#include <filesystem>
#include <map>

#include "network/NetScoreHost.h"

namespace tessarel {

class Controller;
class DocumentController;

// The application's side of a score OM sends: the score found or made in the
// OM folder by the controller and made the main score. Only the files of
// scores made here for a peer are written, never through a save panel; a
// score the user opened, or one saved elsewhere since, is only marked changed.
// At most maxMadeScores scores are made for peers in one run, so that a peer
// cannot fill the folder with files.
class ControllerNetScores final : public NetScoreHost {
public:
    static constexpr std::size_t maxMadeScores = 32;

    ControllerNetScores(Controller& controller, DocumentController& documents)
        : m_controller(controller)
        , m_documents(documents)
    {
    }

    ScoreView* findScoreWithName(std::string_view name, int32_t staffCount, std::string* error) override;
    void bringScoreToFront(ScoreView& score) override;
    bool keepScore(ScoreView& score, std::string* error) override;
    bool dropScore(ScoreView& score) override;

    std::size_t madeScores() const { return m_made.size(); }

private:
    Controller& m_controller;
    DocumentController& m_documents;
    // The scores made for peers and the file each was made for; a score
    // leaves when it closes or is saved to another file.
    std::map<const ScoreView*, std::filesystem::path> m_made;
    std::size_t m_madeCount = 0;
};

} // namespace tessarel
