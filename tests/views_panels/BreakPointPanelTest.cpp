// The break-point function editor's panel under the offscreen platform: its
// fields reach the edited function, refusing ranges and domains that are not
// above 0; the marker stepper and the layer matrix select; saving writes the
// copy back into the function it came from and loads the next one; pasting
// hands the function over only when there is one.
#include "views/panels/BreakPointPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

#include <filesystem>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/BreakPointEditor.h"
#include "model/lines/LMImportBPF.h"
#include "platform/graphics/FontManager.h"
#include "views/panels/BreakPointView.h"
#include "views/panels/ButtonMatrix.h"

namespace tessarel {
namespace {

    // Drives the break-point panel through its own fields, stepper and buttons, then compares what
    // the editor beneath it holds. The panel works on a BreakPointEditor, which keeps a copy of a
    // function, so checks look at three places: the field texts, the editor and the source
    // function. Later tests hand in callbacks that supply the selected functions or receive a
    // paste. One drawer serves all the tests; it is a static built after the font finder it refers
    // to, and both last until the program ends.
    Drawer& panelDrawer()
    {
        static FontFinder fonts(FontManager::shared());
        static Drawer drawer(fonts);
        return drawer;
    }

    // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand to stand for
    // the user leaving the field.
    void typeInto(QLineEdit& field, const QString& text)
    {
        field.setText(text);
        emit field.editingFinished();
    }

    std::shared_ptr<LMImportBPF> function(const char* title, float domain)
    {
        auto made = std::make_shared<LMImportBPF>();
        made->setBPFTitle(std::string(title));
        made->setDomain(domain);
        made->setRange(1.0f);
        made->setBPFDuration(4.0f);
        // The function rises in a straight line from 0 at the left to 1 at the end of its domain,
        // so its last point matches both the domain and the range set above.
        made->copyBPFArrayFrom({BreakPoint(0.0f, 0.0f), BreakPoint(domain, 1.0f)});
        return made;
    }

    TEST(BreakPointPanel, RangeAndDomainRefuseValuesNotAboveZero)
    {
        BreakPointEditor editor;
        BreakPointPanel panel(editor, panelDrawer());
        typeInto(*panel.rangeOutlet(), QStringLiteral("2"));
        typeInto(*panel.domainOutlet(), QStringLiteral("50"));
        // Asserted rather than expected, because the refusals below mean something only if 2 and
        // 50 were accepted first.
        ASSERT_FLOAT_EQ(editor.range(), 2.0f);
        ASSERT_FLOAT_EQ(editor.domain(), 50.0f);
        // Two numbers not above 0 and two texts that are no number take the same path: the editor
        // keeps 2 and 50, and the fields are put back, so each round starts from the same state.
        for (const char* typed : {"0", "-3", "none", ""}) {
            typeInto(*panel.rangeOutlet(), QString::fromLatin1(typed));
            typeInto(*panel.domainOutlet(), QString::fromLatin1(typed));
            EXPECT_FLOAT_EQ(editor.range(), 2.0f) << typed;
            EXPECT_FLOAT_EQ(editor.domain(), 50.0f) << typed;
            EXPECT_EQ(panel.rangeOutlet()->text(), QStringLiteral("2")) << "the field shows the range in force";
            EXPECT_EQ(panel.domainOutlet()->text(), QStringLiteral("50"));
        }
        typeInto(*panel.rangeOffsetOutlet(), QStringLiteral("-1"));
        EXPECT_FLOAT_EQ(editor.rangeOffset(), -1.0f) << "an offset may be anything";
    }

    TEST(BreakPointPanel, TheStepperAndTheMatrixSelectMarkerAndLayer)
    {
        BreakPointEditor editor;
        BreakPointPanel panel(editor, panelDrawer());
        panel.newBPF();
        editor.insertNewMarkerAtUsing(10.0f, "a");
        editor.insertNewMarkerAtUsing(40.0f, "b");
        // The markers went straight into the editor, so the panel has to read it again before the
        // stepper's maximum becomes 2.
        panel.showFields();
        EXPECT_EQ(panel.markerStepper()->maximum(), 2);
        panel.markerStepper()->setValue(2);
        EXPECT_EQ(editor.whichMarker(), 2);
        EXPECT_EQ(panel.whichMarkerOutlet()->text(), QStringLiteral("2"));
        panel.shiftMarker(1);
        // The stepper counts from 1 but the list from 0, so marker 2 is markers()[1]. One shift
        // step adds 5 here, taking it from 40 to 45.
        EXPECT_FLOAT_EQ(editor.markers()[1].startPos, 45.0f);
        panel.removeThisMarker();
        EXPECT_EQ(editor.markers().size(), 1u);
        // Removing through the panel lowers the stepper's limit by itself, with no showFields call
        // as was needed above.
        EXPECT_EQ(panel.markerStepper()->maximum(), 1);

        ASSERT_NE(panel.displayLayerOutlet()->cellWithTag(3), nullptr);
        panel.displayLayerOutlet()->cellWithTag(3)->click();
        EXPECT_EQ(editor.displayLayer(), 3);
    }

    TEST(BreakPointPanel, SavingWritesTheCopyBackAndLoadsTheNextFunction)
    {
        BreakPointEditor editor;
        const auto first = function("first", 100.0f);
        const auto second = function("second", 60.0f);
        const std::vector<std::shared_ptr<LMImage>> selection {first, second};
        // The selection is declared before the panel because the lambda refers to it. It holds
        // shared pointers, so the editor's source can be compared with first and second by
        // address.
        BreakPointPanel panel(editor, panelDrawer(), [&] { return selection; });
        panel.loadNextBPF();
        ASSERT_EQ(editor.sourceBPF(), first.get());
        EXPECT_EQ(panel.messageOutlet()->text(), QStringLiteral("first"));
        EXPECT_EQ(panel.domainOutlet()->text(), QStringLiteral("100"));

        panel.messageOutlet()->setText(QStringLiteral("renamed"));
        // No editingFinished follows these two setText calls, so saveBPFData must read the title
        // and range from the fields itself.
        panel.rangeOutlet()->setText(QStringLiteral("4"));
        editor.insertNewPointAt({BreakPointEditor::plotLeft + 10.0, 100.0});
        // Counted before saving, since saving loads the second function and replaces the layer in
        // the editor.
        const std::size_t points = editor.layer(0).size();
        EXPECT_EQ(first->title(), "first") << "edits stay in the copy until saved";
        panel.saveBPFData();
        EXPECT_EQ(first->title(), "renamed");
        EXPECT_FLOAT_EQ(first->range(), 4.0f);
        EXPECT_EQ(first->bpfArray().size(), points);
        ASSERT_EQ(editor.sourceBPF(), second.get()) << "the next function of the selection is loaded";
        EXPECT_EQ(panel.messageOutlet()->text(), QStringLiteral("second"));
        EXPECT_EQ(panel.domainOutlet()->text(), QStringLiteral("60"));

        // A refused range saves nothing.
        panel.rangeOutlet()->setText(QStringLiteral("0"));
        panel.saveBPFData();
        // The source is still the second function and its range is still the 1 it was made with,
        // so a refusal neither writes nor moves on.
        EXPECT_EQ(editor.sourceBPF(), second.get());
        EXPECT_FLOAT_EQ(second->range(), 1.0f);
    }

    TEST(BreakPointPanel, PastingNeedsAnEditedFunction)
    {
        BreakPointEditor editor;
        int pasted = 0;
        // No source of selected functions is given here; only the paste callback is, and it counts
        // its calls.
        BreakPointPanel panel(editor, panelDrawer(), {}, [&] { ++pasted; });
        panel.pasteBPF();
        EXPECT_EQ(pasted, 0);
        panel.newBPF();
        panel.pasteBPF();
        EXPECT_EQ(pasted, 1);
        // The number passed in comes back as the made function's bpfID.
        const auto made = editor.functionForPaste(7);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->routineCode(), LMImportBPF::bpfCode);
        EXPECT_EQ(made->bpfID(), 7);
        EXPECT_GE(made->bpfDuration(), 4.0f);

        // The panel is not shown in this test, so it is given its preferred size before grab draws
        // it.
        panel.resize(panel.sizeHint());
        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(panel.grab().toImage().save(QString::fromStdString((folder / "break-point-panel.png").string())));
    }

}  // namespace
}  // namespace tessarel
