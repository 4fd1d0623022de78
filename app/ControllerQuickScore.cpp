// The controller's side of the new-score assistant: keeping it, building a score
// from its ensemble, and finding or making the score a network peer names.
#include "app/Controller.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "drawing/MiniPageView2.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/BarlineCommands.h"
#include "editing/structure/KeyCommands.h"
#include "editing/structure/StaffCommands.h"
#include "interaction/window/FileDialogs.h"
#include "layout/LayoutContext.h"
#include "layout/PageFiller.h"
#include "layout/PrintedPages.h"
#include "layout/SignatureBuilder.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "settings/QuickScoreController.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

constexpr std::string_view quickScoreTextFont = "Arial";
constexpr float quickScoreTitleSize = 24.0f;
constexpr float quickScoreComposerSize = 14.0f;
constexpr float quickScoreCopyrightSize = 10.0f;

int32_t quickScoreCurrentYear()
{
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int32_t>(std::chrono::year_month_day(today).year());
}

// A page text on the first page at (x, y), in the font, aligned and sized to fit.
void quickScorePageText(ScoreView& score, float x, float y, std::string_view string, float size, TextAlignment alignment)
{
    Chooser chooser;
    const auto made = chooser.createTextWithInView(Point {x, y}, 0, score);
    auto* text = dynamic_cast<LMText*>(made.get());
    if (text == nullptr)
        return;
    text->setFont(LabelFont {std::string(quickScoreTextFont), size});
    text->setString(string);
    text->setAlignment(alignment);
    text->sizeToFit();
    text->adjustRect();
}

// A plain file name: no folder part, nothing hidden, nothing climbing out.
bool quickScorePlainName(std::string_view name)
{
    if (name.empty() || name.size() > 200 || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20;
    });
}

}  // namespace

std::shared_ptr<QuickScoreController> Controller::quickScoreController()
{
    if (!m_quickScoreController) {
        auto assistant = std::make_shared<QuickScoreController>();
        assistant->setMeasureUnitFrom(MeasurementUnit::Inches, m_preferences.measurementUnit());
        assistant->setDocumentPaperSize(m_preferences.defaultPaperSize());
        assistant->setPreview(std::make_unique<MiniPageView2>(*assistant));
        m_quickScoreController = std::move(assistant);
    }
    return m_quickScoreController;
}

std::shared_ptr<QuickScoreController> Controller::newQuickDocument()
{
    std::shared_ptr<QuickScoreController> assistant = quickScoreController();
    if (const ScoreView* main = scoreView()) {
        const auto* data = dynamic_cast<const QuickScoreController*>(main->fields().quickScoreData.get());
        assistant->loadFromScore(data);
    } else {
        assistant->clearData();
        assistant->updateMiniPage();
    }
    return assistant;
}

int32_t Controller::convertStaff(int32_t staffKind)
{
    const auto& kinds = StaffCommands::staffTypes;
    const auto found = std::find(kinds.begin(), kinds.end(), staffKind);
    return found == kinds.end() ? 1 : static_cast<int32_t>(found - kinds.begin());
}

std::optional<int32_t> Controller::transposingKeyFor(int32_t transposition, int32_t key)
{
    // Whole octaves keep the score's key.
    if (transposition % 12 == 0)
        return std::nullopt;
    // Written a fifth above sounding is one sharp more: the key moves by the
    // interval's fifths, the nearer way round (D +2 semitones gives -2, E flat +3
    // gives +3, B flat gives +2).
    const int32_t residue = ((transposition % 12) + 12) % 12;
    const int32_t fifths = ((-7 * residue) % 12 + 12) % 12;
    int32_t written = key + (fifths <= 6 ? fifths : fifths - 12);
    if (written >= 8)
        written -= 12;
    if (written < -7)
        written += 12;
    return written;
}

ScoreView* Controller::createNewScoreUsing(QuickScoreController& assistant)
{
    // The assistant may be the controller's own: it must live until this ends.
    const std::shared_ptr<QuickScoreController> keep = m_quickScoreController;
    m_quickScoreController.reset();
    if (assistant.ensemble().empty())
        return nullptr;
    if (assistant.miniPageView() == nullptr)
        assistant.setPreview(std::make_unique<MiniPageView2>(assistant));
    assistant.updateMiniPage();

    SetupController setup;
    setup.buildSetupFrom(assistant.miniPageView()->quickScoreSetup());
    ScoreView& score = createDocument(setup);

    const bool transposed = assistant.isTransposed();
    const int32_t key = assistant.keySig();
    BarlineCommands barlines(score);
    int32_t staff = 0;
    for (const InstrumentControllerPtr& row : assistant.ensemble()) {
        const InstrumentDataPtr& data = row->data();
        if (!data)
            continue;
        const int32_t count = data->numStaves();
        if (data->staffType() != InstrumentCode::FiveLineStaff) {
            for (int32_t k = 1; k <= std::min(count, 3); ++k)
                barlines.doChangeStaff(convertStaff(data->staffType()), staff + k, 1, false, 0);
        }
        if (transposed) {
            if (const std::optional<int32_t> written = transposingKeyFor(data->transposition(), key)) {
                KeyCommands::transpositionKeySigInScore(*written, staff, score);
                if (count == 2)
                    KeyCommands::transpositionKeySigInScore(*written, staff + 1, score);
            }
        }
        staff += count;
    }

    // The keys changed widths: measure 0's meter is built again after them.
    hideTS(0, score);
    showTS(0, score);
    m_formatter.formatAllPagesInScore(LayoutContext::of(score));

    const Rect& page = score.docRect();
    const std::string title = assistant.title();
    if (!title.empty()) {
        const float width = Drawer::widthOfString(title, drawer().makeFont(quickScoreTextFont, quickScoreTitleSize));
        quickScorePageText(score, static_cast<float>(page.x + page.width / 2.0) - width / 2.0f,
            static_cast<float>(page.y + page.height) - 24.0f, title, quickScoreTitleSize, TextAlignment::Center);
    }
    const std::string composer = assistant.composer();
    if (const LMStaff* first = score.topStaffOnPage(0); first != nullptr && !composer.empty()) {
        const float right = first->x2();
        const float width = Drawer::widthOfString(composer, drawer().makeFont(quickScoreTextFont, quickScoreComposerSize));
        quickScorePageText(score, right - width, first->top() + 24.0f, composer, quickScoreComposerSize, TextAlignment::Right);
        const std::string copyright = "\u00A9 " + std::to_string(quickScoreCurrentYear()) + ", " + composer;
        const float copyrightWidth =
            Drawer::widthOfString(copyright, drawer().makeFont(quickScoreTextFont, quickScoreCopyrightSize));
        quickScorePageText(score, right - copyrightWidth, 24.0f, copyright, quickScoreCopyrightSize, TextAlignment::Right);
    }
    // A new score prints as an imported one: the first system under its
    // title, every full page filled down to the bottom margin.
    PageFiller(LayoutContext::of(score)).fillPages(score.scoreSetup().cBlock.bMargin);
    score.removeTextFromView();
    score.copyQuickScoreData(assistant.snapshot());
    m_mainWindowScore = &score;
    return &score;
}

PrintedPages Controller::printedPagesOf(ScoreView& score) { return PrintedPages(m_formatter, LayoutContext::of(score)); }

void Controller::layLastSystem(ScoreView& score) { printedPagesOf(score).layLastSystem(); }

void Controller::layPrintedPages(const PrintedPages& pages, ScoreView& score, bool centred)
{
    const SetupBlock& block = score.scoreSetup().cBlock;
    pages.lay(block.bMargin, block.systemSpacing, centred ? PrintedPages::Pages::AsSpaced : PrintedPages::Pages::Fill);
}

void Controller::hideTS(int32_t measure, ScoreView& score)
{
    SignatureBuilder(LayoutContext::of(score)).forceRemoveTimeSigOn(measure);
}

void Controller::showTS(int32_t measure, ScoreView& score)
{
    SignatureBuilder(LayoutContext::of(score)).buildTimeSigOn(measure);
}

ScoreView* Controller::findScoreWithName(
    std::string_view name, int32_t staffCount, std::string* error, NewNamedScore newScore, bool* made)
{
    const auto refuse = [error](std::string reason) -> ScoreView* {
        if (error)
            *error = std::move(reason);
        return nullptr;
    };
    if (made)
        *made = false;
    if (!quickScorePlainName(name))
        return refuse("\"" + std::string(name) + "\" is not a plain score name.");
    if (m_documents == nullptr)
        return refuse("No documents can be opened.");
    for (const auto& document : m_documents->documents()) {
        if (document->score && document->score->scoreTitle() == name)
            return document->score.get();
    }
    const std::filesystem::path path = omScorePath(name);
    std::error_code failure;
    const auto status = std::filesystem::symlink_status(path, failure);
    if (!failure && std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) {
            if (DocumentController::Document* opened = m_documents->doOpenFile(path)) {
                m_mainWindowScore = opened->score.get();
                return opened->score.get();
            }
        }
        // Something of that name is there and did not open: it stays as it is.
        return refuse("\"" + path.string() + "\" exists and could not be opened; no new score was saved over it.");
    }
    if (newScore == NewNamedScore::refused)
        return refuse("no new score is made for \"" + std::string(name) + "\".");
    const int32_t staves = std::clamp(staffCount, 1, SetupController::maxStaves);
    ScoreView& fresh = newScore == NewNamedScore::saved ? createDocumentAndSave(path, staves) : createDocument(staves);
    if (made)
        *made = true;
    m_mainWindowScore = &fresh;
    return &fresh;
}

std::filesystem::path Controller::omScorePath(std::string_view name) const
{
    return std::filesystem::path(m_preferences.omDirectory()) / (std::string(name) + ".qv");
}

void Controller::discardScore(ScoreView& score)
{
    const ScoreView* gone = &score;
    forgetScore(gone);
    if (m_host)
        m_host->closeScoreWindow(score);
    // Without a window (or a host) the document is closed here.
    if (m_documents != nullptr && m_documents->documentOf(gone) != nullptr)
        m_documents->closeDocument(gone);
}

}  // namespace tessarel
