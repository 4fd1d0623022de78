// Save To in every type the program writes, the selection pictures, and the
// print road: what each writes, what it renames, and what it tells the user.
#include "app/DocumentController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrinter>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/PrintJobs.h"
#include "app/ScoreWriters.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "interaction/window/FileDialogs.h"
#include "interchange/musicxml/XMLConverter.h"
#include "platform/DefaultsStore.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/PrintOperation.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPrintPages.h"
#include "settings/SetupController.h"
#include "tests/editing/undo/UndoTestScore.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {
namespace save_to_test {

namespace fs = std::filesystem;

struct SaveToAnswers : FileDialogs {
    std::deque<std::pair<int32_t, fs::path>> choices;
    std::deque<fs::path> savePaths;
    std::vector<std::string> titles;
    std::vector<std::string> alerts;
    std::vector<int32_t> offered;
    std::vector<std::string> extensions;
    int32_t tagShown = -1;

    std::optional<fs::path> askSaveToPath(const std::string& title, const std::vector<SaveType>& types, int32_t& tag,
        const std::string&, const fs::path&) override
    {
        titles.push_back(title);
        offered.clear();
        extensions.clear();
        for (const SaveType& type : types) {
            offered.push_back(type.tag);
            extensions.push_back(type.extension);
        }
        tagShown = tag;
        if (choices.empty())
            return std::nullopt;
        auto [chosen, path] = choices.front();
        choices.pop_front();
        tag = chosen;
        return path;
    }
    std::optional<fs::path> askSavePath(const std::string& title, const std::string&, const std::string&, const fs::path&) override
    {
        titles.push_back(title);
        if (savePaths.empty())
            return std::nullopt;
        fs::path path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
};

// The pictures are drawn by the Qt back ends: one application for the test.
struct SaveToShell {
    static inline int argc = 1;
    static inline char name[] = "tessarel_test";
    static inline char* argv[] = {name, nullptr};
    QApplication application {argc, argv};
    Controller controller;
    SaveToAnswers answers;
    DocumentController documents {controller, answers};
    DefaultsStore store;

    SaveToShell()
    {
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
        documents.setTiffWriter([](PrintCanvas& canvas, const Rect& rect, const fs::path& file, std::string* error) {
            QtImageCanvas picture(canvas.pictureSize(rect), 1.0);
            return canvas.drawInsideRect(picture, rect) && picture.saveTiff(file, error);
        });
    }
};

fs::path saveToFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "save-to" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string saveToContents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> saveToLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SaveTo, OffersTheTypesWhoseWritersExistInTagOrder)
{
    SaveToShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    EXPECT_FALSE(shell.documents.saveToDocument(score));
    EXPECT_EQ(shell.answers.titles, std::vector<std::string> {"Tessarel Save"});
    EXPECT_EQ(shell.answers.offered, (std::vector<int32_t> {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(shell.answers.extensions,
        (std::vector<std::string> {
            "qv", "mid", "lmr", "maxpat", "maxpat", "gmn", "sco", "pdf", "tiff", "eps", "txt", "om", "xml", "qvp"}));
    EXPECT_EQ(shell.answers.tagShown, 0);
    EXPECT_EQ(shell.controller.activity(), Idle);
    // The writers behind the tags the panel never offers say why they write nothing.
    EXPECT_EQ(ScoreWriters::tagForName("score"), std::nullopt);
    EXPECT_EQ(ScoreWriters::tagForName("mid"), ScoreWriters::Midi);
    EXPECT_EQ(ScoreWriters::tagForName("XML"), ScoreWriters::MusicXml);
    // A patcher file is the qlist form unless the explode form is named.
    EXPECT_EQ(ScoreWriters::tagForPath("events.maxpat"), ScoreWriters::MaxQList);
    EXPECT_EQ(ScoreWriters::tagForName("explode"), ScoreWriters::MaxExplode);
    EXPECT_EQ(ScoreWriters::tagForPath("notes.sco"), ScoreWriters::Csound);
    EXPECT_EQ(ScoreWriters::tagForPath("tree.om"), ScoreWriters::OpenMusic);
    EXPECT_EQ(ScoreWriters::tagForPath("old.LMR"), ScoreWriters::Lumora);
    EXPECT_EQ(ScoreWriters::tagForName("lumora"), ScoreWriters::Lumora);
    // The follower text is named, as "txt" is no one type's.
    EXPECT_EQ(ScoreWriters::tagForName("follower"), ScoreWriters::Antescofo);
    EXPECT_EQ(ScoreWriters::tagForPath("score.txt"), std::nullopt);
}

// Each type writes its file under the type's extension; only the score file
// and the exchange file rename the score, as Save As does.
TEST(SaveTo, EveryTypeWritesItsFileAndOnlyTheNativeOnesRenameTheScore)
{
    struct Row {
        int32_t tag;
        const char* file;
        std::string head;
        bool renames;
    };
    const Row rows[] = {
        {ScoreWriters::Midi, "score.mid", "MThd", false},
        {ScoreWriters::Gmn, "score.gmn", "%% GMN Converted", false},
        {ScoreWriters::MusicXml, "score.xml", "<?xml", false},
        {ScoreWriters::Pdf, "score.pdf", "%PDF-", false},
        {ScoreWriters::Eps, "score.eps", "%!PS-Adobe-3.0 EPSF-3.0", false},
        {ScoreWriters::Tiff, "score.tiff", std::string("II*\0", 4), false},
        {ScoreWriters::Score, "score.qv", "", true},
        {ScoreWriters::Exchange, "score.qvp", "bplist00", true},
        {ScoreWriters::OpenMusic, "score.om", "<POLY>\n<TEMPERAMENT> 8 </TEMPERAMENT>\n", false},
        {ScoreWriters::MaxQList, "score.maxpat", "{\n\t\t\"patcher\" : ", false},
        {ScoreWriters::MaxExplode, "score.maxpat", "max v2;\n#N vpatcher", false},
        {ScoreWriters::Csound, "score.sco", ";**** Conversion From Tessarel Pro file: ", false},
        // Binary blocks; the tool's dump below reads such a file whole.
        {ScoreWriters::Lumora, "score.lmr", "", false},
        {ScoreWriters::Antescofo, "score.txt", "; This is a sample score for AnteScofo", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        SaveToShell shell;
        ScoreView& score = shell.controller.createDocument(SetupController());
        const std::string before = score.scoreName();
        const fs::path folder = saveToFolder("types");
        shell.answers.choices.push_back({row.tag, folder / "score"});
        ASSERT_TRUE(shell.documents.saveToDocument(score)) << ::testing::PrintToString(shell.answers.alerts);
        const fs::path written = folder / row.file;
        ASSERT_TRUE(fs::is_regular_file(written));
        EXPECT_EQ(saveToContents(written).substr(0, row.head.size()), row.head);
        EXPECT_EQ(shell.documents.getScoreFilePath(), written);
        EXPECT_EQ(score.scoreName(), row.renames ? written.string() : before);
        EXPECT_EQ(shell.documents.saveToType(), row.tag);
        // The next Save To offers the type chosen last.
        shell.documents.saveToDocument(score);
        EXPECT_EQ(shell.answers.tagShown, row.tag);
    }
}

// An extension typed in capitals, or in a type's other spelling, is the
// file's name as typed, whichever type the panel showed: never a second
// extension after it, never lowered.
TEST(SaveTo, ATypedExtensionStaysAsTyped)
{
    struct Row {
        int32_t shown;
        const char* typed;
        int32_t written;
    };
    const Row rows[] = {
        {ScoreWriters::Pdf, "folk.PDF", ScoreWriters::Pdf},
        {ScoreWriters::Gmn, "folk.PDF", ScoreWriters::Pdf},
        {ScoreWriters::Tiff, "folk.TIF", ScoreWriters::Tiff},
        {ScoreWriters::Midi, "folk.MUSICXML", ScoreWriters::MusicXml},
        {ScoreWriters::MusicXml, "folk.Mid", ScoreWriters::Midi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        SaveToShell shell;
        ScoreView& score = shell.controller.createDocument(SetupController());
        const fs::path folder = saveToFolder("typed");
        shell.answers.choices.push_back({row.shown, folder / row.typed});
        ASSERT_TRUE(shell.documents.saveToDocument(score)) << ::testing::PrintToString(shell.answers.alerts);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string> {row.typed});
        EXPECT_EQ(shell.documents.saveToType(), row.written);
    }
}

TEST(SaveTo, GmnAtLevelZeroHasExactlyTwoHeaderLines)
{
    SaveToShell shell;
    shell.controller.getPreferences().gmnOptions().setGuidoLevel(0);
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = saveToFolder("gmn");
    shell.answers.choices.push_back({ScoreWriters::Gmn, folder / "level0.gmn"});
    ASSERT_TRUE(shell.documents.saveToDocument(score));
    const std::vector<std::string> lines = saveToLines(saveToContents(folder / "level0.gmn"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "%% GMN Converted from TessarelPro File Version  353");
    EXPECT_EQ(lines[1], "%% Basic Guido - Notes and Rests Only");
    // The converter's composition follows at once: no graphics line.
    EXPECT_EQ(lines[2], "%%BEGIN COMPOSITION");
}

TEST(SaveTo, MusicXmlValidatesAndLilyPondReadsIt)
{
    SaveToShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = saveToFolder("musicxml");
    shell.answers.choices.push_back({ScoreWriters::MusicXml, folder / "score"});
    ASSERT_TRUE(shell.documents.saveToDocument(score));
    const std::string text = saveToContents(folder / "score.xml");
    test::expectValidMusicXml(text, "save-to/musicxml/validated.xml");
    if (std::system("command -v musicxml2ly > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "musicxml2ly is not installed (Debian package lilypond)";
    const std::string command = "cd '" + folder.string() + "' && musicxml2ly -o score.ly score.xml > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "score.ly"));
}

// LilyPond reads the notes' pitches as written: a score with sharps, flats
// and naturals comes out of musicxml2ly with no note altered past a double
// flat or sharp, and with the sharp and the flat where they were written.
TEST(SaveTo, LilyPondReadsTheWrittenPitches)
{
    if (std::system("command -v musicxml2ly > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "musicxml2ly is not installed (Debian package lilypond)";
    test::UndoSampleScore s;
    // Accidental codes are the semitones: 1 sharp, -1 flat.
    for (const auto& [note, code] : {std::pair {s.run[1], 1}, std::pair {s.run[2], -1}}) {
        note->setAccidental(code);
        note->setAccOn(true);
        note->calcKeyNote(0);
    }
    const fs::path folder = saveToFolder("lilypond");
    std::string error;
    ASSERT_TRUE(ScoreWriters::saveXMLFile(s.score, folder / "pitches.xml", &error)) << error;
    const std::string command =
        "cd '" + folder.string() + "' && musicxml2ly -o pitches.ly pitches.xml > musicxml2ly.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << saveToContents(folder / "musicxml2ly.log");
    const std::string ly = saveToContents(folder / "pitches.ly");
    ASSERT_NE(ly.find("\\relative"), std::string::npos) << "no music read";
    EXPECT_FALSE(std::regex_search(ly, std::regex("(eses|isis)(es|is)"))) << ly;
    EXPECT_TRUE(std::regex_search(ly, std::regex("\\b[a-g]is[',]*[0-9]"))) << "the sharp";
    EXPECT_TRUE(std::regex_search(ly, std::regex("\\b([a-g]es|as|es)[',]*[0-9]"))) << "the flat";

    // The sample score the tools write, exported by score-export, reads as
    // well: its notes carry the pitches they are drawn at.
    const fs::path sample = folder / "sample.qv";
    ASSERT_EQ(std::system((std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((std::string(test::paths::tool("score-export")) + " '" + sample.string() + "' '" +
                              (folder / "sample.xml").string() + "'")
                              .c_str()),
        0);
    const std::string sampleCommand =
        "cd '" + folder.string() + "' && musicxml2ly -o sample.ly sample.xml > sample.log 2>&1";
    ASSERT_EQ(std::system(sampleCommand.c_str()), 0) << saveToContents(folder / "sample.log");
    const std::string sampleLy = saveToContents(folder / "sample.ly");
    EXPECT_FALSE(std::regex_search(sampleLy, std::regex("(eses|isis)(es|is)"))) << "a note altered past a double";
    EXPECT_TRUE(std::regex_search(sampleLy, std::regex("\\bcis[',]*[0-9]"))) << "the first note's C sharp";
}

TEST(SaveTo, AFailedWriteSaysWhyAndAnUnwritablePlaceWritesNothing)
{
    SaveToShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = saveToFolder("failed");
    fs::create_directories(folder / "taken.pdf");
    shell.answers.choices.push_back({ScoreWriters::Pdf, folder / "taken.pdf"});
    EXPECT_FALSE(shell.documents.saveToDocument(score));
    ASSERT_EQ(shell.answers.alerts.size(), 1u);
    EXPECT_EQ(shell.answers.alerts[0].rfind("The file could not be written: ", 0), 0u) << shell.answers.alerts[0];
    EXPECT_TRUE(fs::is_directory(folder / "taken.pdf"));

    shell.answers.choices.push_back({ScoreWriters::Eps, folder / "missing" / "score.eps"});
    EXPECT_FALSE(shell.documents.saveToDocument(score));
    ASSERT_EQ(shell.answers.alerts.size(), 2u);
    EXPECT_EQ(shell.answers.alerts[1], DocumentController::unwritableLocation);
    EXPECT_EQ(shell.controller.activity(), Idle);
}

// The PDF's page is the edit rectangle's size; a score without one writes nothing.
TEST(SaveTo, ASelectionPictureIsExactlyTheEditRectangle)
{
    SaveToShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = saveToFolder("selection");
    shell.answers.savePaths.push_back(folder / "none");
    EXPECT_FALSE(shell.documents.saveSelectionAsPDF(score));
    EXPECT_FALSE(fs::exists(folder / "none.pdf"));

    SelectionDisplay& selection = shell.documents.displayOf(&score)->selectionDisplay();
    ASSERT_TRUE(selection.beginEditRect({100, 300}, 0));
    selection.drawEditRect({340, 420});
    selection.endEditRect();
    ASSERT_EQ(selection.numRects(), 1);
    const Rect rect = selection.rectAt(0);
    shell.answers.savePaths.push_back(folder / "part");
    ASSERT_TRUE(shell.documents.saveSelectionAsPDF(score)) << ::testing::PrintToString(shell.answers.alerts);
    const std::string pdf = saveToContents(folder / "part.pdf");
    // Read as numbers: writers space the array differently.
    const std::size_t at = pdf.find("/MediaBox");
    ASSERT_NE(at, std::string::npos);
    std::istringstream box(pdf.substr(pdf.find('[', at) + 1, 64));
    double corner[4] {};
    box >> corner[0] >> corner[1] >> corner[2] >> corner[3];
    EXPECT_EQ(corner[0], 0.0);
    EXPECT_EQ(corner[1], 0.0);
    EXPECT_DOUBLE_EQ(corner[2], rect.width);
    EXPECT_DOUBLE_EQ(corner[3], rect.height);
    shell.answers.savePaths.push_back(folder / "part");
    ASSERT_TRUE(shell.documents.saveSelectionAsEPS(score));
    std::ostringstream bounding;
    bounding << "%%BoundingBox: 0 0 " << rect.width << " " << rect.height;
    EXPECT_NE(saveToContents(folder / "part.eps").find(bounding.str()), std::string::npos) << bounding.str();
    EXPECT_EQ(shell.answers.titles.back(), "Save Selection as EPS");
    EXPECT_NE(shell.documents.getScoreFilePath(), folder / "part.eps");
}

// The first page's media box of a PDF file: width and height in points.
std::pair<double, double> saveToMediaBox(const fs::path& path)
{
    const std::string pdf = saveToContents(path);
    const std::size_t at = pdf.find("/MediaBox");
    if (at == std::string::npos)
        return {0.0, 0.0};
    std::istringstream box(pdf.substr(pdf.find('[', at) + 1, 64));
    double corner[4] {};
    box >> corner[0] >> corner[1] >> corner[2] >> corner[3];
    return {corner[2] - corner[0], corner[3] - corner[1]};
}

// A score of one measure from MusicXML, with the page layout given or none.
std::unique_ptr<ScoreView> saveToMusicXml(const std::string& pageLayout)
{
    const std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><defaults>" + pageLayout
        + "</defaults><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
          "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
          "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes><note><pitch><step>C"
          "</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>"
          "</score-partwise>";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::string error;
    std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(score) << error;
    return score;
}

// Save To PDF writes each page on the paper the score's set-up names, the
// music scaled onto it by the print reduction: a new score on Letter at 86 %
// is laid out on a page of 702 x 918 points and prints on 612 x 792. An
// imported file prints on its own page, or on Letter at 86 % (the page a
// file without one gets) when it names none; a score whose print record
// does not hold its page prints at the page's own size.
TEST(SaveTo, ThePdfIsOnThePaperTheScoreNamesAndTheMusicScaledOntoIt)
{
    SaveToShell shell;
    const fs::path folder = saveToFolder("paper");
    SetupController letter;
    letter.setPrintReduction(86.0f);
    SetupController a4 = letter;
    ASSERT_TRUE(a4.setPaperSelection(9));
    ScoreView& letterScore = shell.controller.createDocument(letter);
    ScoreView& a4Score = shell.controller.createDocument(a4);
    ScoreView& staleScore = shell.controller.createDocument(letter);
    staleScore.fields().printInfo = PrintRecord {};
    const std::unique_ptr<ScoreView> noPage = saveToMusicXml("");
    const std::unique_ptr<ScoreView> a4Page = saveToMusicXml(
        "<scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout><page-height>1697</page-height>"
        "<page-width>1200</page-width></page-layout>");
    ASSERT_TRUE(noPage && a4Page);
    const struct {
        const char* name;
        ScoreView& score;
        double pageWidth, pageHeight, paperWidth, paperHeight, scale;
    } cases[] = {
        {"new score, Letter at 86 %", letterScore, 702, 918, 612, 792, 0.86},
        {"new score, A4 at 86 %", a4Score, 684, 972, 595, 842, 0.86},
        {"a record that does not hold the page", staleScore, 702, 918, 702, 918, 1.0},
        {"MusicXML without a page", *noPage, 702, 918, 612, 792, 0.86},
        {"MusicXML on A4", *a4Page, 595, 842, 595, 842, 1.0},
    };
    FixedPrintHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.score.docRect().width, c.pageWidth, 0.6);
        EXPECT_NEAR(c.score.docRect().height, c.pageHeight, 0.6);
        const PrintInfo sheet = PrintCanvas::sheetOf(c.score);
        EXPECT_NEAR(sheet.scalingFactor, c.scale, 1e-6);
        const fs::path out = folder / (std::to_string(&c - cases) + ".pdf");
        ScoreWriters::Context context {shell.controller.drawer(), host};
        std::string error;
        ASSERT_TRUE(ScoreWriters::write(c.score, ScoreWriters::Pdf, out, context, &error)) << error;
        const auto [width, height] = saveToMediaBox(out);
        EXPECT_NEAR(width, c.paperWidth, 0.6);
        EXPECT_NEAR(height, c.paperHeight, 0.6);
        // The scaled page lies on the paper.
        EXPECT_LE(c.pageWidth * c.scale, width + 0.5);
        EXPECT_LE(c.pageHeight * c.scale, height + 0.5);
    }
}

// Rasterised pages of a PDF file, one image a page; empty without pdftoppm.
std::vector<QImage> saveToPages(const fs::path& pdf, const std::string& stem)
{
    const fs::path prefix = pdf.parent_path() / stem;
    const std::string command = "pdftoppm -r 72 -png '" + pdf.string() + "' '" + prefix.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<QImage> pages;
    for (int page = 1;; ++page) {
        const fs::path png = prefix.string() + "-" + std::to_string(page) + ".png";
        if (!fs::exists(png))
            break;
        pages.emplace_back(QString::fromStdString(png.string()));
    }
    return pages;
}

// Printing to a PDF file through a printer gives the pages score-render
// draws: through the program's PDF writer and through Qt's painter alike.
TEST(PrintRoad, PrintingTheSampleScoreToAPdfFileGivesTheRenderedPages)
{
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    static int argc = 1;
    static char name[] = "tessarel_test";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const fs::path folder = saveToFolder("print");
    const fs::path sample = folder / "sample.qv";
    const std::string sampleTool = test::paths::tool("sample-score");
    const std::string renderTool = test::paths::tool("score-render");
    ASSERT_EQ(std::system((sampleTool + " '" + sample.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((renderTool + " '" + sample.string() + "' '" + (folder / "render.pdf").string() + "'").c_str()), 0);
    const std::vector<QImage> rendered = saveToPages(folder / "render.pdf", "render");
    ASSERT_GE(rendered.size(), 2u);

    std::string error;
    std::unique_ptr<ScoreView> score = ScoreFile::open(sample, &error);
    ASSERT_TRUE(score) << error;
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences = DrawingPreferences::from(score->preferences());
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    for (const QtPrintPages::Road road : {QtPrintPages::Road::Automatic, QtPrintPages::Road::Painter}) {
        const std::string stem = road == QtPrintPages::Road::Automatic ? "printed" : "painted";
        SCOPED_TRACE(stem);
        const fs::path out = folder / (stem + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out.string()));
        PrintInfo info;
        info.paperSize = {score->docRect().width, score->docRect().height};
        QtPrintPages::applyPrintInfo(info, printer);
        info = QtPrintPages::printInfoFor(printer);
        EXPECT_NEAR(info.paperSize.width, score->docRect().width, 0.5);
        FixedPrintHost host;
        host.position = 0;
        PrintCanvas canvas(*score, nullptr, drawer, host);
        QtPrintPages pages(printer, road);
        PrintOperation operation(canvas, info);
        ASSERT_TRUE(operation.run(pages, &error)) << error;
        const std::vector<QImage> printed = saveToPages(out, stem);
        ASSERT_EQ(printed.size(), rendered.size());
        for (std::size_t page = 0; page < printed.size(); ++page)
            EXPECT_LT(test::differingShare(printed[page], rendered[page]), 0.005) << "page " << page + 1;
    }
}

// Each score is made key and printed through a canvas of its own; the
// score that was main is key again at the end.
TEST(PrintRoad, PrintAllPrintsEveryScoreAndLeavesTheFirstMainScoreKey)
{
    SaveToShell shell;
    ScoreView& first = shell.controller.createDocument(SetupController());
    ScoreView& second = shell.controller.createDocument(SetupController());
    ScoreView& third = shell.controller.createDocument(SetupController());
    shell.controller.setMainWindowScore(&second);
    shell.controller.getPreferences().setControlPointsOn(true);
    PrintJobs jobs(shell.controller, shell.documents);
    std::vector<ScoreView*> keyed;
    std::vector<const PrintView*> canvases;
    std::vector<bool> defaults;
    std::vector<int> sheets;
    const auto makeKey = [&](ScoreView& score) {
        keyed.push_back(&score);
        shell.controller.setMainWindowScore(&score);
    };
    const auto printer = [&](PrintView& view, PrintInfo& info, bool defaultPrinter, std::string*) {
        canvases.push_back(&view);
        defaults.push_back(defaultPrinter);
        RecordingCanvas recorded;
        struct Sheets : PrintPages {
            RecordingCanvas& canvas;
            int count = 0;
            explicit Sheets(RecordingCanvas& into) : canvas(into) {}
            Canvas* beginSheet() override { ++count; return &canvas; }
            void endSheet() override {}
            bool finish(std::string*) override { return true; }
        } pages(recorded);
        PrintOperation operation(view, info);
        const bool done = operation.run(pages, nullptr);
        sheets.push_back(pages.count);
        return done;
    };
    EXPECT_EQ(jobs.printAll({&first, &second, &third}, makeKey, printer), 3);
    EXPECT_EQ(keyed, (std::vector<ScoreView*> {&first, &second, &third, &second}));
    EXPECT_EQ(shell.controller.scoreView(), &second);
    EXPECT_EQ(defaults, (std::vector<bool> {false, true, true}));
    EXPECT_EQ(sheets, (std::vector<int> {static_cast<int>(first.pageList().size()),
                          static_cast<int>(second.pageList().size()), static_cast<int>(third.pageList().size())}));
    EXPECT_EQ(shell.controller.activity(), Idle);
    EXPECT_TRUE(shell.controller.getPreferences().cPOn());
    EXPECT_EQ(jobs.runningJobs(), 0);

    // A file that is not open is neither opened nor printed.
    EXPECT_FALSE(jobs.applicationPrintFile("/nowhere/score.qv", makeKey, printer));
    EXPECT_EQ(canvases.size(), 3u);
}

// The command line runs the same writers: the type by name or by extension,
// the print road into a PDF, and one line of reason on failure.
TEST(ScoreExportTool, WritesEveryTypeAndSaysWhyOnOneLine)
{
    const fs::path folder = saveToFolder("tool");
    const std::string sampleTool = test::paths::tool("sample-score");
    const std::string exportTool = test::paths::tool("score-export");
    const fs::path sample = folder / "sample.qv";
    ASSERT_EQ(std::system((sampleTool + " '" + sample.string() + "'").c_str()), 0);
    struct Row {
        const char* options;
        const char* out;
        std::string head;
    };
    const Row rows[] = {
        {"--type eps", "picture.bin", "%!PS-Adobe-3.0 EPSF-3.0"},
        {"", "pages.pdf", "%PDF-"},
        {"--print", "printed.pdf", "%PDF-"},
        {"--type tiff", "page.tif", std::string("II*\0", 4)},
        {"--gmn-level 0", "text.gmn", "%% GMN Converted from TessarelPro File Version  353\n%% Basic Guido"},
        {"--type qvp", "exchange.bin", "bplist00"},
        {"--type om", "tree.txt", "<POLY>\n<TEMPERAMENT> 8 </TEMPERAMENT>\n<VOICE>\n<MEASURE>\n<METER> "},
        {"", "patch.maxpat", "{\n\t\t\"patcher\" : "},
        {"--type explode", "events.maxpat", "max v2;\n#N vpatcher 10 60 410 360;\n#N detonate ;\n"},
        {"", "notes.sco", ";**** Conversion From Tessarel Pro file: "},
        {"--type midi", "song.mid", "MThd"},
        {"", "old.lmr", ""},
        {"--type lumora", "lumora.bin", ""},
        {"--type follower", "follower.txt", "; This is a sample score for AnteScofo - Anticipatory Score Following\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out);
        const fs::path out = folder / row.out;
        const std::string command =
            exportTool + " " + row.options + " '" + sample.string() + "' '" + out.string() + "' 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(saveToContents(out).substr(0, row.head.size()), row.head);
    }
    // The Lumora file reads whole in the dump, page by page.
    const std::string dumpTool = test::paths::tool("lumora-dump");
    const fs::path dumped = folder / "dump.txt";
    for (const char* file : {"old.lmr", "lumora.bin"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(std::system((dumpTool + " '" + (folder / file).string() + "' > '" + dumped.string() + "'").c_str()), 0);
        const std::string text = saveToContents(dumped);
        EXPECT_EQ(text.rfind("layout: current, ", 0), 0u) << text.substr(0, 200);
        EXPECT_NE(text.find("\nend: "), std::string::npos);
        EXPECT_EQ(text.find("error: "), std::string::npos);
    }
    {
        const fs::path cut = folder / "cut.lmr";
        const std::string whole = saveToContents(folder / "old.lmr");
        std::ofstream(cut, std::ios::binary) << whole.substr(0, 600);
        EXPECT_NE(std::system((dumpTool + " '" + cut.string() + "' > '" + dumped.string() + "'").c_str()), 0);
        const std::string text = saveToContents(dumped);
        EXPECT_NE(text.find("error: the file ends inside the block of page 1 (at byte 600)\n"), std::string::npos)
            << text;
    }
    // The sample's patcher is JSON any reader takes.
    if (std::system("python3 -c 'import json' > /dev/null 2>&1") == 0) {
        const std::string check = "python3 -c 'import json,sys; json.load(open(sys.argv[1],encoding=\"utf-8\"))' '"
            + (folder / "patch.maxpat").string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0) << "Python's json module refuses the qlist patcher";
    }
    const struct {
        const char* options;
        std::string out;
        const char* reason;
    } failures[] = {
        {"--type score", (folder / "x.score").string(), "--type takes"},
        {"", (folder / "x.unknown").string(), "give --type"},
        {"", (folder / "missing" / "x.pdf").string(), "missing"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.out);
        const fs::path errors = folder / "errors.txt";
        const std::string command = exportTool + " " + failure.options + " '" + sample.string() + "' '" + failure.out
            + "' 2> '" + errors.string() + "'";
        EXPECT_NE(std::system(command.c_str()), 0);
        std::vector<std::string> lines;
        for (const std::string& line : saveToLines(saveToContents(errors)))
            // Qt's note about a missing runtime folder is not the tool's.
            if (line.find("XDG_RUNTIME_DIR") == std::string::npos && !line.empty())
                lines.push_back(line);
        ASSERT_EQ(lines.size(), 1u) << saveToContents(errors);
        EXPECT_NE(lines[0].find(failure.reason), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(failure.out));
    }
}

}  // namespace save_to_test
}  // namespace
}  // namespace tessarel
