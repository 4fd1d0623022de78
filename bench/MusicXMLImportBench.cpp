// Importing a generated MusicXML score: 22 parts of one staff, 28 measures of
// 4/4 (and a full first bar) in quarters, eighths, a triplet, chords, ties,
// dynamics and half notes in turn (2,992 notes): converted to GMN text, read into a new
// score and every page laid out; and the same with the pages written to a PDF.
// The import alone (bytes to a score, no layout) is timed on that score and on
// one of 80 parts of 200 measures in the same rhythms (80,080 notes).
// The score is written to the temporary folder as bench-import-musicxml.xml,
// where scripts/musescore-musicxml-side-by-side times MuseScore 3 on it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/musicxml/MxmlDocument.h"
#include "interchange/musicxml/TXML2GuidoVisitor.h"
#include "interchange/musicxml/XMLConverter.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/DecodeBudget.h"
#include "platform/graphics/PdfCanvas.h"

namespace {

using namespace tessarel;

// Builds the one Qt application of the process on the first call; later calls do nothing, so a
// benchmark can call it before its loop whichever of them runs first. Qt allows a single
// application object, hence the static.
void ensureMusicXMLBenchApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        // The final 0 keeps a platform already set in the environment. The variable must be set
        // before the constructor runs, because Qt picks its platform plugin there.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QGuiApplication holds argc by reference and needs argv for its whole life, so these are
        // static; plain locals would dangle once the lambda returned.
        static int argc = 1;
        static char name[] = "bench_MusicXMLImportBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// The duration counts divisions, 6 to a quarter as generatedMusicXML declares, and has to agree
// with the type: 3 for an eighth, 12 for a half. The inner text is pasted in unescaped, so it must
// be well-formed markup.
std::string pitchedNote(char step, int octave, int duration, const char* type, const std::string& inner = "")
{
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + inner + "<type>" + type +
           "</type></note>";
}

// Measures in turn: quarters after a dynamic; eighths; a triplet and a
// chord; a tie into the next measure's half note.
std::string generatedMeasure(int index, int octave)
{
    const char* steps = "CDEFGAB";
    // Each measure starts one scale step higher and wraps inside the same octave: at index 5,
    // step(3) reads steps[8 % 7], a D.
    auto step = [&](int k) { return steps[(index + k) % 7]; };
    std::string notes;
    // Every case has to add up to 24 divisions, a full 4/4 bar: 4 × 6, 8 × 3, 3 × 2 + 6 + 12, and
    // 12 + 12.
    switch (index % 4) {
    case 0:
        notes = "<direction><direction-type><dynamics><mf/></dynamics></direction-type></direction>" +
                pitchedNote(step(0), octave, 6, "quarter", "<voice>1</voice>") +
                pitchedNote(step(1), octave, 6, "quarter", "<voice>1</voice>") +
                pitchedNote(step(2), octave, 6, "quarter", "<voice>1</voice>") +
                pitchedNote(step(3), octave, 6, "quarter", "<voice>1</voice>");
        break;
    case 1:
        for (int k = 0; k < 8; ++k)
            notes += pitchedNote(step(k), octave, 3, "eighth", "<voice>1</voice>") ;
        break;
    case 2:
        // Three eighths in the time of two last 3 × 2 / 3 = 2 divisions each, so the triplet fills
        // one quarter. With 6 divisions both this and the plain eighth of 3 stay whole numbers.
        for (int k = 0; k < 3; ++k)
            notes += pitchedNote(step(k), octave, 2, "eighth",
                "<voice>1</voice><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                "</time-modification>");
        // The chord note shares the onset of the quarter before it and adds no time, so it must
        // directly follow that note.
        notes += pitchedNote(step(0), octave, 6, "quarter", "<voice>1</voice>") +
                 pitchedNote(step(2), octave, 6, "quarter", "<chord/><voice>1</voice>") +
                 pitchedNote(step(4), octave, 12, "half", "<voice>1</voice><tie type=\"start\"/>");
        break;
    default:
        notes = pitchedNote(step(2), octave, 12, "half", "<voice>1</voice><tie type=\"stop\"/>") +
                pitchedNote(step(3), octave, 12, "half", "<voice>1</voice>");
        break;
    }
    // Numbers start at 1 because the opening bar written by generatedMusicXML is measure 0.
    return "<measure number=\"" + std::to_string(index + 1) + "\">" + notes + "</measure>";
}

// The output depends on the two arguments alone, so runs can be compared. Each part holds measures
// + 1 bars, counting its opening one.
std::string generatedMusicXML(int parts, int measures)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>";
    // These ids must match those of the part elements written below, P1 upwards.
    for (int part = 0; part < parts; ++part)
        xml += "<score-part id=\"P" + std::to_string(part + 1) + "\"><part-name>Part " + std::to_string(part + 1) +
               "</part-name></score-part>";
    xml += "</part-list>\n";
    for (int part = 0; part < parts; ++part) {
        // Every third part, from index 2, takes the F clef and octave 3: 7 of 22 parts.
        const bool bass = part % 3 == 2;
        // Only this opening bar carries attributes; the generated measures depend on its 6
        // divisions and 4/4 time.
        xml += "<part id=\"P" + std::to_string(part + 1) + "\"><measure number=\"0\" implicit=\"yes\">"
               "<attributes><divisions>6</divisions><key><fifths>1</fifths></key><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>" +
               std::string(bass ? "F</sign><line>4" : "G</sign><line>2") + "</line></clef></attributes>" +
               pitchedNote('G', bass ? 3 : 4, 24, "whole", "<voice>1</voice>") + "</measure>";
        for (int measure = 0; measure < measures; ++measure)
            xml += generatedMeasure(measure, bass ? 3 : 4);
        xml += "</part>\n";
    }
    return xml + "</score-partwise>\n";
}

// Returns null when the import fails, after marking the run as skipped with the importer's
// message. SkipWithError does not leave the caller's loop, so each caller must test the result and
// return.
std::unique_ptr<ScoreView> importedScore(const std::string& xml, benchmark::State& state)
{
    std::string error;
    std::unique_ptr<ScoreView> score = XMLConverter::importBytes(
        reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
    if (!score)
        state.SkipWithError(error.c_str());
    return score;
}

const std::string& benchScore(benchmark::State& state)
{
    // Made and written to disk on the first call only, ahead of the caller's timed loop; the
    // reference returned stays valid for later benchmarks.
    static const std::string xml = [] {
        std::string made = generatedMusicXML(22, 27);
        std::ofstream(std::filesystem::temp_directory_path() / "bench-import-musicxml.xml") << made;
        return made;
    }();
    state.counters["bytes"] = static_cast<double>(xml.size());
    return xml;
}

void BM_ImportMusicXML(benchmark::State& state)
{
    ensureMusicXMLBenchApplication();
    const std::string& xml = benchScore(state);
    for (auto _ : state) {
        std::unique_ptr<ScoreView> score = importedScore(xml, state);
        if (!score)
            return;
        Formatter formatter(nullptr);
        formatter.formatAllPages(LayoutContext::of(*score));
        benchmark::DoNotOptimize(score->pageList().size());
        // Freeing the score is kept off the clock. Without the reset here, it would be destroyed
        // at the end of the loop body, with the clock running.
        state.PauseTiming();
        state.counters["pages"] = static_cast<double>(score->pageList().size());
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportMusicXML)->Unit(benchmark::kMillisecond);

// Bytes to a score only: what a user waits for before the first page is laid out.
void BM_ImportMusicXMLOnly(benchmark::State& state)
{
    ensureMusicXMLBenchApplication();
    const std::string xml = generatedMusicXML(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Kept outside the loop because the score it is read from is gone by the time the counters are
    // set.
    std::size_t voices = 0;
    for (auto _ : state) {
        std::unique_ptr<ScoreView> score = importedScore(xml, state);
        if (!score)
            return;
        voices = score->voices().size();
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["voices"] = static_cast<double>(voices);
}
// The arguments are parts and measures. In the larger run a part has 50 rounds of 4 + 8 + 6 + 2
// notes and its opening whole note, 1,001 in all, which makes 80,080 for 80 parts.
BENCHMARK(BM_ImportMusicXMLOnly)->Args({22, 27})->Args({80, 200})->Unit(benchmark::kMillisecond);

// The conversion of the 80 × 200 score to GMN text alone (parsed once), its
// parts one after another (1 thread), side by side on 4 threads, and on as
// many as the machine's idle cores (0); the processor time is the whole process's.
void BM_ConvertMusicXMLToGmn(benchmark::State& state)
{
    const std::string xml = generatedMusicXML(80, 200);
    DecodeBudget budget = DecodeBudget::forDocument(xml.size());
    const std::unique_ptr<MxmlDocument> document =
        MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), budget);
    // The budget as parsing left it. Each iteration converts with its own copy, so all start from
    // the same state however many run.
    const DecodeBudget parsed = budget;
    for (auto _ : state) {
        // Declared first so that it is destroyed last, after the visitor and the converted
        // elements of this iteration.
        const GuidoElement::Pool pool;
        DecodeBudget converting = parsed;
        TXML2GuidoVisitor visitor(converting, true, true, false);
        visitor.setPartThreads(static_cast<std::size_t>(state.range(0)));
        const GuidoElementPtr score = visitor.convert(document->root());
        benchmark::DoNotOptimize(score->fElements.size());
    }
}
// Wall-clock time sets the iteration count, since the main thread's processor time would miss work
// done on other threads.
BENCHMARK(BM_ConvertMusicXMLToGmn)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ImportMusicXMLToPdf(benchmark::State& state)
{
    ensureMusicXMLBenchApplication();
    const std::string& xml = benchScore(state);
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer(fonts, preferences);
    // Done once before the loop, so the timings leave it out.
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench-import-musicxml.pdf";
    for (auto _ : state) {
        std::unique_ptr<ScoreView> score = importedScore(xml, state);
        if (!score)
            return;
        Formatter formatter(nullptr);
        formatter.formatAllPages(LayoutContext::of(*score));
        const auto& pages = score->pageList();
        // The canvas takes its size from the first page, so the page list must not be empty here.
        PdfCanvas canvas(file, {pages.front()->pageWidth(), pages.front()->pageHeight()});
        if (!canvas.isValid()) {
            state.SkipWithError("the PDF file could not be opened");
            return;
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            // The canvas already starts on a page, so only later pages ask for a new one.
            if (k > 0)
                canvas.newPage();
            pages[k]->drawPage({canvas, drawer, {0, 0, pages[k]->pageWidth(), pages[k]->pageHeight()},
                static_cast<int32_t>(k)});
        }
        std::string error;
        // Finishing the file belongs to the timed work, and a failure here ends the benchmark with
        // its message.
        if (!canvas.finish(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_ImportMusicXMLToPdf)->Unit(benchmark::kMillisecond);

} // namespace
