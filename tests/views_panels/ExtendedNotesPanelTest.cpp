// The extended-note panel under the offscreen platform: its fields hold only
// what the note's data can keep, and its buttons run the edits on the main
// score; a picture of the panel is kept.
#include "views/panels/ExtendedNotesPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/AppNotationMainScore.h"
#include "app/Controller.h"
#include "editing/entry/Chooser.h"
#include "interaction/panels/ExtendedNoteController.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

// Makes notes with the Chooser, inserts and selects them in a document score, and runs the
// extended-note panel on that score. The panel reaches the score through AppNotationMainScore and
// shares the controller's ExtendedNoteController, which remembers the note last shown. A note has
// to be converted before it has extended data to show or set. The first test follows values from
// the fields into the note, the second what the panel shows each time it is opened.
TEST(ExtendedNotesPanel, ByteRowsHoldWhatTheNoteKeepsAndTheButtonsEditTheMainScore)
{
    test::DocumentScore doc;
    Controller& controller = doc.controller;
    ScoreView& score = doc.score;
    controller.setMainWindowScore(&score);
    Chooser chooser;
    Chooser::NoteData data;
    data.keyNote = 62;
    data.duration = 1.0f;
    auto note = chooser.createNoteFromDataInScore(data, score);
    ASSERT_NE(note, nullptr);
    // The note has to be in the score and in the edit list before the panel's buttons can find it
    // as the selection.
    Chooser::insertNewNote(note, score);
    score.setEditList({note});

    int redraws = 0;
    AppNotationMainScore mainScore(controller);
    // The callback counts redraws, so the conversion below can be seen to ask for exactly one.
    ExtendedNotesPanel panel(mainScore, controller.extendedNoteController(), [&redraws] { ++redraws; });
    auto* velocity = qobject_cast<QSpinBox*>(panel.extendedNoteDataOutlet(1));
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->value(), 100) << "the defaults";
    velocity->setValue(300);
    EXPECT_EQ(velocity->value(), 255) << "a byte row keeps 0-255";

    panel.findChild<QPushButton*>(QStringLiteral("convertToExtendedNote"))->click();
    ASSERT_TRUE(note->isExtendedNote());
    EXPECT_EQ(redraws, 1);
    // Loads the converted note into the matrix, where row 0 then shows its key, 62, in place of
    // the default.
    panel.getFirstImage();
    EXPECT_EQ(qobject_cast<QSpinBox*>(panel.extendedNoteDataOutlet(0))->value(), 62);
    velocity->setValue(300);
    panel.findChild<QPushButton*>(QStringLiteral("setExtendedNoteData"))->click();
    // Two limits apply in turn: the field cuts 300 to 255, and the note's data then keeps a
    // velocity of at most 127.
    EXPECT_EQ(note->getExtendedData()->extendedNoteData().velocity, 127);

    // Parameter 6 is the left-right pan, and this field takes fractions and negative numbers,
    // unlike the byte rows.
    panel.parameterNumOutlet()->setValue(6);
    panel.parameterValueOutlet()->setValue(-0.5);
    panel.findChild<QPushButton*>(QStringLiteral("setParameter"))->click();
    EXPECT_FLOAT_EQ(note->getExtendedData()->extendedNoteData().panLR, -0.5f);

    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / "extended-notes.png").string())));
}

TEST(ExtendedNotesPanel, OpeningShowsTheDefaultsFirstAndLaterTheSelectionsFirstExtendedNote)
{
    test::DocumentScore doc;
    Controller& controller = doc.controller;
    ScoreView& score = doc.score;
    controller.setMainWindowScore(&score);
    Chooser chooser;
    std::vector<std::shared_ptr<LMImage>> selection;
    // Two notes with different keys at beats 0 and 1, so the pitch row alone tells which one is
    // shown.
    for (const int32_t key : {62, 65}) {
        Chooser::NoteData data;
        data.keyNote = key;
        data.duration = 1.0f;
        data.beatPos = key == 62 ? 0.0f : 1.0f;
        auto note = chooser.createNoteFromDataInScore(data, score);
        ASSERT_NE(note, nullptr);
        Chooser::insertNewNote(note, score);
        selection.push_back(note);
    }
    score.setEditList(selection);
    ExtendedNoteController& notes = controller.extendedNoteController();
    // Converted before the panel exists, so extended notes are already selected at the first
    // opening and the defaults there are not due to a lack of them.
    notes.convertToExtendedNote(score);

    AppNotationMainScore mainScore(controller);
    ExtendedNotesPanel panel(mainScore, notes);
    const auto pitchShown = [&panel] { return qobject_cast<QSpinBox*>(panel.extendedNoteDataOutlet(0))->value(); };
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(pitchShown(), 60) << "the first opening shows the defaults, not the selection";
    EXPECT_EQ(notes.lastImage(), nullptr);

    panel.getFirstImage();
    // Moves on from 62 to 65, so that the next opening can be seen to return to the first note
    // instead of keeping the last one.
    panel.getNextImage();
    EXPECT_EQ(pitchShown(), 65);
    panel.hide();
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(pitchShown(), 62) << "opened again: the selection's first extended note";
    EXPECT_EQ(notes.lastImage(), selection.front());

    // Without extended notes selected the matrix is cleared and nothing is held.
    score.setEditList({});
    // The selection is read when the panel is shown, so it is hidden and shown again to notice
    // that the list is now empty.
    panel.hide();
    panel.show();
    // A cleared row shows 0, which differs from the 60 of the defaults.
    EXPECT_EQ(pitchShown(), 0);
    EXPECT_EQ(notes.lastImage(), nullptr);
}

}  // namespace
}  // namespace tessarel
