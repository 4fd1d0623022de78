/*
 * Drives the quick score panel as a user would and checks that the panel, its assistant and the
 * small page preview stay in step. Each test starts from a fresh fixture that ties a panel to an
 * assistant holding its own preview. Instruments are added through the category buttons, the table
 * and the Add button; sliders and margin fields are moved directly. What comes out is read from
 * the widgets and from the assistant, since an edit has to reach both. The fixture makes sure of
 * an application first, because widgets cannot exist without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/Drawer.h"
#include "drawing/MiniPageView2.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"
#include "tests/support/TestFonts.h"
#include "views/panels/KeySigView.h"
#include "views/panels/QuickScorePanel.h"
#include "views/panels/TSView.h"

namespace tessarel {
namespace {
namespace quick_score_panel_test {

// The executable's application: another test file's environment makes it before
// the first test; made here (and kept to the end) only when none did.
void quickScoreApplication()
{
    // QApplication refers to these for its whole life, so they are static rather than on the
    // stack.
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr)
        own = std::make_unique<QApplication>(argc, argv);
}

std::shared_ptr<QuickScoreController> assistantWithPreview()
{
    auto assistant = std::make_shared<QuickScoreController>();
    // The preview is built on the assistant and then owned by it, so the two end together.
    assistant->setPreview(std::make_unique<MiniPageView2>(*assistant));
    return assistant;
}

// The order of the members matters: the application, then the fonts, the drawer that uses them and
// the panel that uses the drawer. The assistant joins in the constructor body, when the panel is
// complete.
struct Panel {
    bool applicationMade = (quickScoreApplication(), true);
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    QuickScorePanel panel {drawer};
    std::shared_ptr<QuickScoreController> assistant = assistantWithPreview();

    Panel() { panel.setAssistant(assistant); }

    void pick(int category, std::string_view instrument)
    {
        panel.categoryMatrix()->button(category)->click();
        // A string_view need not end in a null character, so its length is passed along with its
        // data.
        const auto items = panel.instrumentTable()->findItems(QString::fromUtf8(instrument.data(), static_cast<qsizetype>(instrument.size())), Qt::MatchExactly);
        // Exactly one match is required, so a missing or doubled name stops here and the wrong
        // instrument is not added. The ASSERT ends only this helper.
        ASSERT_EQ(items.size(), 1) << instrument;
        panel.instrumentTable()->setCurrentItem(items.front());
        panel.findChild<QPushButton*>(QStringLiteral("addButton"))->click();
    }

    int rowViews() const
    {
        // Rows are found by the start of their object names. Only direct children count, so
        // widgets inside a row are not taken for rows.
        return static_cast<int>(panel.ensembleView()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^ensembleRow")),
            Qt::FindDirectChildrenOnly).size());
    }
};

void keepPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string())));
}

TEST(QuickScorePanel, AddedInstrumentsShowAsRowsAndCountTheirStaves)
{
    Panel p;
    p.pick(3, "Piano");
    p.pick(1, "Flute");
    p.pick(3, "Organ (3 staves)");
    // Piano has 2 staves, Flute 1 and the organ 3, which makes 6; the preview has to show the same
    // number per system.
    EXPECT_EQ(p.panel.totalStavesOutlet()->text(), QStringLiteral("6"));
    EXPECT_EQ(p.rowViews(), 3);
    // Each row takes 60 in height: three rows need 180, and the two left after the deletion need
    // 120.
    EXPECT_EQ(p.panel.ensembleView()->minimumHeight(), 180);
    auto* preview = dynamic_cast<MiniPageView2*>(p.assistant->miniPageView());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->sPerSystem(), 6);
    p.panel.titleOutlet()->setText(QStringLiteral("Trio"));
    keepPicture(p.panel, "quick-score.png");

    // Instruments are numbered from 1 here: number 2 is the Flute, so the count falls by one
    // staff, from 6 to 5.
    p.panel.deleteInstrument(2);
    EXPECT_EQ(p.rowViews(), 2);
    EXPECT_EQ(p.panel.totalStavesOutlet()->text(), QStringLiteral("5"));
    EXPECT_EQ(p.panel.ensembleView()->minimumHeight(), 120);
    p.panel.findChild<QPushButton*>(QStringLiteral("clearAllButton"))->click();
    EXPECT_EQ(p.rowViews(), 0);
    EXPECT_EQ(p.panel.totalStavesOutlet()->text(), QStringLiteral("0"));
    EXPECT_EQ(preview->sPerSystem(), 0);
}

TEST(QuickScorePanel, ControlsEditTheAssistant)
{
    Panel p;
    p.panel.printSlider()->setValue(40);
    // The slider moves in steps of two: position 40 is a reduction of 80.
    EXPECT_EQ(p.assistant->printReduction(), 80);
    EXPECT_EQ(p.panel.printDisplayOutlet()->value(), 80);
    // The slider holds a power of two, not the denominator: position 3 stands for 8, and the meter
    // goes to 4/8.
    p.panel.denominatorSlider()->setValue(3);
    EXPECT_EQ(p.assistant->timeViewDenominator(), 8);
    EXPECT_EQ(p.panel.timeView()->toolTip(), QStringLiteral("4/8"));
    EXPECT_EQ(p.panel.timeView()->numerator(), 4);
    EXPECT_EQ(p.panel.timeView()->denominator(), 8) << "the meter preview answers the meter shown";
    EXPECT_EQ(p.panel.denominatorSlider()->value(), 3);
    p.panel.keySigSlider()->setValue(-3);
    EXPECT_EQ(p.assistant->keySig(), -3);
    EXPECT_EQ(p.panel.keyView()->keySig(), -3);
    // A top margin that leaves no height is refused and said.
    p.pick(3, "Piano");
    p.panel.pageMarginOutlet(0)->setValue(20.0);
    // The assistant keeps its 72, and the field is put back from 20.0 to 1.0, the same margin in
    // its own unit, so the panel does not go on showing a refused value.
    EXPECT_FLOAT_EQ(p.assistant->pageMarginT(), 72.0f);
    EXPECT_FALSE(p.panel.messageOutlet()->text().isEmpty());
    EXPECT_DOUBLE_EQ(p.panel.pageMarginOutlet(0)->value(), 1.0);
}

TEST(QuickScorePanel, CreateHandsTheAssistantOverWithTheTypedLabels)
{
    Panel p;
    p.pick(1, "Flute");
    auto* label = p.panel.ensembleView()->findChild<QLineEdit*>(QStringLiteral("labelOutlet"));
    ASSERT_NE(label, nullptr);
    label->setText(QStringLiteral("Flauto"));
    // Setting the text in code does not emit textEdited, which is sent only for typing, so it is
    // emitted by hand.
    emit label->textEdited(label->text());
    QuickScoreController* handed = nullptr;
    std::string firstLabel;
    p.panel.setCreateAction([&](QuickScoreController& assistant) {
        handed = &assistant;
        // The label is copied during the action, so the check shows that it had reached the
        // assistant before the handing over.
        firstLabel = assistant.ensemble().front()->data()->label();
    });
    // The panel is shown first; otherwise its being hidden at the end would prove nothing about
    // Create.
    p.panel.show();
    p.panel.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
    EXPECT_EQ(handed, p.assistant.get());
    EXPECT_EQ(firstLabel, "Flauto");
    EXPECT_FALSE(p.panel.isVisible());
}

} // namespace quick_score_panel_test
} // namespace
} // namespace tessarel
