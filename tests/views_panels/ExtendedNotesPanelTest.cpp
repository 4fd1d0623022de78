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

#include "app/Controller.h"
#include "editing/entry/Chooser.h"
#include "interaction/panels/ExtendedNoteController.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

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
    Chooser::insertNewNote(note, score);
    score.setEditList({note});

    int redraws = 0;
    ExtendedNotesPanel panel(controller, controller.extendedNoteController(), [&redraws] { ++redraws; });
    auto* velocity = qobject_cast<QSpinBox*>(panel.rowField(1));
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->value(), 100) << "the defaults";
    velocity->setValue(300);
    EXPECT_EQ(velocity->value(), 255) << "a byte row keeps 0-255";

    panel.findChild<QPushButton*>(QStringLiteral("convertToExtendedNote"))->click();
    ASSERT_TRUE(note->isExtendedNote());
    EXPECT_EQ(redraws, 1);
    panel.getFirstImage();
    EXPECT_EQ(qobject_cast<QSpinBox*>(panel.rowField(0))->value(), 62);
    velocity->setValue(300);
    panel.findChild<QPushButton*>(QStringLiteral("setExtendedNoteData"))->click();
    EXPECT_EQ(note->getExtendedData()->extendedNoteData().velocity, 127);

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

}  // namespace
}  // namespace tessarel
