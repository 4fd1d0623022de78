// The error-check panel: Check fills the report view in its colours and the
// comment line, Save hands the report on, and nothing happens without a score.
#include "views/panels/ErrorCheckPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>

#include <filesystem>
#include <optional>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/text/RichText.h"

namespace tessarel {
namespace {
namespace error_check_panel_test {

// The colour of the first character of the report line holding the text.
std::optional<QColor> colourOfLine(const QTextEdit& view, const QString& text)
{
    // Goes through the document block by block and stops at the first match. A block without
    // fragments is skipped, since its begin iterator has no fragment to take a colour from.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        if (block.text().contains(text) && block.begin() != block.end())
            return block.begin().fragment().charFormat().foreground().color();
    // An empty result means no line held the text, which the caller can tell apart from a line of
    // a wrong colour.
    return std::nullopt;
}

TEST(ErrorCheckPanel, CheckShowsTheReportAndSaveHandsItOn)
{
    // Widgets need an application object, and this test does not make one itself.
    ASSERT_NE(QApplication::instance(), nullptr);
    GuidoConverter converter;
    GmnImportError error;
    // The quarter length given to the first note carries over to those after it, so the line makes
    // eight quarter notes.
    auto score = converter.importScore("[ c/4 d e f g a b c2 ]", &error);
    ASSERT_TRUE(score) << error.text();
    // A gap in the second measure where a rest is missing.
    Measure& second = *score->measureMaster().measureAt(0, 1);
    second.softRemoveImage(*second.noteList().back());

    const ScoreView* shown = nullptr;
    // Left empty until the save callback runs, so a save of empty text would still differ from no
    // save.
    std::optional<std::string> saved;
    // The first lambda reads shown by reference at each call, so the same panel has no score at
    // first and gets one once the pointer is set.
    ErrorCheckPanel panel([&shown] { return shown; }, [&saved](const RichText& text) { saved = text.plainText(); });
    panel.checkErrors();
    EXPECT_TRUE(panel.report().lines.empty()) << "no score, no check";

    shown = score.get();
    panel.includeEmptyMeasuresOutlet()->setChecked(false);
    panel.checkErrors();
    ASSERT_FALSE(panel.report().lines.empty());
    EXPECT_EQ(panel.errorComment()->text(), QStringLiteral("Error Check Completed"));
    EXPECT_EQ(panel.errorText()->toPlainText().toStdString(), panel.report().text());
    const auto fault = std::find_if(panel.report().lines.begin(), panel.report().lines.end(),
        [](const MeasureErrorCheck::Line& line) { return line.colour == MeasureErrorCheck::Colour::Red; });
    // Guards the use of fault below; on failure the whole report is printed.
    ASSERT_NE(fault, panel.report().lines.end()) << panel.report().text();
    // A text block holds no line break, so white space around the report line is trimmed before
    // searching for it.
    const QString faultText = QString::fromStdString(fault->text).trimmed();
    const std::optional<QColor> colour = colourOfLine(*panel.errorText(), faultText);
    ASSERT_TRUE(colour) << faultText.toStdString();
    EXPECT_EQ(*colour, QColor(Qt::red));

    panel.saveErrorLog();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, panel.report().text());

    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / "error-check.png").string())));
}

}  // namespace error_check_panel_test
}  // namespace
}  // namespace tessarel
