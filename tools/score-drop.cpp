// score-drop IN OUT --staff S --measure M [--play] FILE...: drops each file on
// the middle line of staff S (counted from 1) at the first beat of measure M
// (counted from 1) through the page's drop handling, as a drag from the file
// manager would, without a window. Prints one line per file: what it made, or
// why it made nothing: pictures (PDF, EPS, PICT and the bitmaps Qt reads),
// sound files (a box with its volume and length), "bpf" files and texts. A
// sound file missing when the score is read is marked missing; this tool never
// asks for it. With --play the play-break-point-functions command runs
// on the functions placed (each then plays its values itself). The score is
// saved to OUT. Exit status 0 when every file made an object and OUT was
// written, 1 otherwise (reasons on standard error), 2 for a usage error.

#include "app/Controller.h"
#include "app/FollowerActions.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/commands/Editor.h"
#include "interaction/drops/ScoreDrops.h"
#include "interchange/ScoreImport.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/LMImportBPF.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/qt/QtPictureReader.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int scoreDropUsage(std::string_view problem)
{
    if (!problem.empty())
        std::cerr << "score-drop: " << problem << "\n";
    std::cerr << "usage: score-drop IN OUT --staff S --measure M [--play] FILE...\n";
    return 2;
}

bool scoreDropNumber(std::string_view text, int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string scoreDropDescription(const tessarel::LMImage& image)
{
    using namespace tessarel;
    char text[256];
    if (const auto* function = dynamic_cast<const LMImportBPF*>(&image)) {
        std::snprintf(text, sizeof text,
            "break-point function \"%s\" id %d, %d layer(s), %zu marker(s), measure %d beat %.3f to measure %d beat "
            "%.3f, %.3f beats, %.1f high",
            function->title().value_or("").c_str(), function->bpfID(), function->numLayers(),
            function->markerArray().size(), function->measureNum() + 1, static_cast<double>(function->beatPos()),
            function->measureNum2() + 1, static_cast<double>(function->beatPos2()),
            static_cast<double>(function->bpfDuration()), static_cast<double>(function->bpfHeight()));
        return text;
    }
    if (const auto* picture = dynamic_cast<const LMImportGraphic*>(&image)) {
        std::snprintf(text, sizeof text, "picture code %d, %.1f x %.1f at (%.1f, %.1f), measure %d beat %.3f",
            picture->representationCode(), picture->bounds().width, picture->bounds().height, picture->bounds().x,
            picture->bounds().y, picture->measureNum() + 1, static_cast<double>(picture->beatPos()));
        return text;
    }
    if (const auto* sound = dynamic_cast<const LMImportSound*>(&image)) {
        std::snprintf(text, sizeof text,
            "sound file \"%s\", box %.1f x %.1f at (%.1f, %.1f), volume %d, duration %.3f, measure %d beat %.3f",
            sound->fileName().c_str(), sound->bounds().width, sound->bounds().height, sound->bounds().x,
            sound->bounds().y, static_cast<int>(sound->soundfileVolume()), static_cast<double>(sound->soundfileDuration()),
            sound->measureNum() + 1, static_cast<double>(sound->beatPos()));
        return text;
    }
    std::snprintf(text, sizeof text, "object of kind %d in measure %d", image.routineCode(), image.measureNum() + 1);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    std::vector<std::string> positional;
    int32_t staffNumber = 0;
    int32_t measureNumber = 0;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--staff") {
            if (++i >= argc || !scoreDropNumber(argv[i], staffNumber) || staffNumber < 1)
                return scoreDropUsage("--staff takes a staff number from 1");
        } else if (argument == "--measure") {
            if (++i >= argc || !scoreDropNumber(argv[i], measureNumber) || measureNumber < 1)
                return scoreDropUsage("--measure takes a measure number from 1");
        } else if (argument == "--play") {
            play = true;
        } else if (argument.starts_with("--")) {
            return scoreDropUsage("unknown option " + std::string(argument));
        } else {
            positional.emplace_back(argument);
        }
    }
    if (positional.size() < 3 || staffNumber < 1 || measureNumber < 1)
        return scoreDropUsage("");
    const std::filesystem::path in = positional[0];
    const std::filesystem::path out = positional[1];
    const std::vector<std::string> files(positional.begin() + 2, positional.end());

    Controller controller;
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(in, &error, {}, &controller);
    if (!score) {
        std::cerr << "score-drop: " << in.string() << ": " << error << "\n";
        return 1;
    }
    controller.setMainWindowScore(score.get());
    const int32_t measure = measureNumber - 1;
    const System* system = score->findSystemFromMeasure(measure);
    const MSpine* spine = score->spineFromMeasure(measure);
    if (system == nullptr || spine == nullptr) {
        std::cerr << "score-drop: the score has no measure " << measureNumber << "\n";
        return 1;
    }
    const LMStaff* staff = staffNumber <= score->totalNumberOfStaves() ? system->findGlobalStaff(staffNumber - 1) : nullptr;
    if (staff == nullptr || staff->gStaffNum() != staffNumber - 1) {
        std::cerr << "score-drop: measure " << measureNumber << " has no staff " << staffNumber << "\n";
        return 1;
    }
    const int32_t page = score->pageIndexOfMeasure(measure);
    score->setCursor(page, measure);
    // The middle line: two line distances above the bottom one.
    const Point point {spine->realFirstBeatPos(), staff->y1() + 0.5f * staff->pointSize()};

    // Pictures are read through Qt's image readers, as the window reads them.
    PictureReader::install(&QtPictureReader::shared());
    ScoreDrops drops(*score, nullptr, &QtPictureReader::shared());
    bool allMade = true;
    std::vector<std::shared_ptr<LMImage>> functions;
    for (const std::string& file : files) {
        DropOffer offer;
        offer.files.emplace_back(file);
        const ScoreDrops::Outcome outcome = drops.concludeDragOperation(offer, page, point);
        for (const auto& image : outcome.placed) {
            std::cout << file << ": " << scoreDropDescription(*image) << "\n";
            if (image->routineCode() == LMImportBPF::bpfCode)
                functions.push_back(image);
        }
        if (outcome.placed.empty()) {
            allMade = false;
            for (const std::string& line : outcome.refused)
                std::cout << "refused " << line << "\n";
            if (outcome.refused.empty())
                std::cout << "refused " << std::filesystem::path(file).filename().string() << ": nothing was made\n";
        }
    }
    if (play && !functions.empty()) {
        Editor editor;
        FollowerActions actions(controller, editor);
        score->setEditList(functions);
        actions.togglePlayBPF();
        score->setEditList({});
        for (const auto& image : functions)
            std::cout << "plays " << scoreDropDescription(*image) << "\n";
    }
    if (!ScoreFile::save(*score, out, &error)) {
        std::cerr << "score-drop: " << out.string() << ": " << error << "\n";
        return 1;
    }
    return allMade ? 0 : 1;
}
