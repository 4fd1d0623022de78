/*
 * Runs the measure check on a score and shows its result as coloured text with a status line
 * below. checkErrors stores the result in m_report, showReport renders it, and saveErrorLog
 * converts that same stored report. A save therefore reflects the last check that ran, not the
 * score as it is now.
 */
#include "views/panels/ErrorCheckPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "document/checks/ErrorCheckLog.h"
#include "document/score/ScoreView.h"

namespace tessarel {

ErrorCheckPanel::ErrorCheckPanel(ScoreSource score, SaveLog save, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_score(std::move(score))
    , m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Error Check"));
    setObjectName(QStringLiteral("ErrorCheck"));
    m_errorText = new QTextEdit(this);
    m_errorText->setReadOnly(true);
    m_errorComment = new QLabel(this);
    m_includeEmptyMeasures = new QCheckBox(QStringLiteral("Include Empty Measures"), this);
    auto* check = new QPushButton(QStringLiteral("Check"), this);
    auto* saveButton = new QPushButton(QStringLiteral("Save Log..."), this);
    connect(check, &QPushButton::clicked, this, [this] { checkErrors(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveErrorLog(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_includeEmptyMeasures);
    buttons->addStretch();
    buttons->addWidget(check);
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_errorText, 1);
    layout->addWidget(m_errorComment);
    layout->addLayout(buttons);
    resize(460, 380);
}

void ErrorCheckPanel::checkErrors()
{
    // The score is fetched anew for each check. Without one the method returns before clearing
    // anything, so the earlier report and its text stay.
    const ScoreView* score = m_score ? m_score() : nullptr;
    if (score == nullptr)
        return;
    m_errorText->clear();
    m_report = MeasureErrorCheck::checkForErrors(
        *score, m_includeEmptyMeasures->isChecked(),
        [this](const std::string& status) { m_errorComment->setText(QString::fromStdString(status)); });
    m_errorComment->setText(QStringLiteral("Error Check Completed"));
    showReport();
}

void ErrorCheckPanel::showReport()
{
    // Cleared here as well, so that showing a report replaces the text whoever calls this.
    m_errorText->clear();
    // textCursor() returns a copy, but inserting through it still edits the document; read-only
    // mode stops just the user's edits.
    QTextCursor cursor = m_errorText->textCursor();
    for (const MeasureErrorCheck::Line& line : m_report.lines) {
        // A fresh format for each line keeps red or blue from carrying over into a line of neither
        // colour.
        QTextCharFormat format;
        if (line.colour == MeasureErrorCheck::Colour::Red)
            format.setForeground(Qt::red);
        else if (line.colour == MeasureErrorCheck::Colour::Blue)
            format.setForeground(Qt::blue);
        cursor.insertText(QString::fromStdString(line.text), format);
    }
}

void ErrorCheckPanel::saveErrorLog()
{
    if (m_save)
        m_save(ErrorCheckLog::richTextOf(m_report));
}

}  // namespace tessarel
