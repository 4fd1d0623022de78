/*
 * Connects the follower message editor to a small window: the fields are filled from the editor's
 * values, and only the text field is ever sent back. Next and Save ask for the main score afresh,
 * let the editor act on it, then refresh the fields and report the score. The editor holds the
 * state, so showValues has to follow each change made to it here. It is kept by reference and must
 * outlive the window.
 */
#include "views/panels/FollowerMessageWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "interaction/panels/FollowerMessageEditor.h"

namespace tessarel {

FollowerMessageWindow::FollowerMessageWindow(FollowerMessageEditor& editor, std::function<ScoreView*()> mainScore,
    std::function<void(ScoreView&)> scoreChanged, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_editor(editor)
    , m_mainScore(std::move(mainScore))
    , m_scoreChanged(std::move(scoreChanged))
{
    setWindowTitle(tr("Follower Messages"));
    setObjectName(QStringLiteral("AntescofoPanel"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kind = new QLineEdit(this);
    m_kind->setReadOnly(true);
    m_beat = new QLineEdit(this);
    m_beat->setReadOnly(true);
    m_text = new QPlainTextEdit(this);
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(80);
    m_basic = new QLineEdit(this);
    m_basic->setReadOnly(true);
    form->addRow(tr("Object"), m_kind);
    form->addRow(tr("Beat"), m_beat);
    form->addRow(tr("Follower text"), m_text);
    form->addRow(tr("Plain line"), m_basic);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_clear = new QPushButton(tr("Clear"), this);
    m_next = new QPushButton(tr("Next"), this);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setDefault(true);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, [this] { nextAntescofo(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveAntescofo(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { clearAntescofo(); });
    showValues();
}

void FollowerMessageWindow::nextAntescofo()
{
    ScoreView* score = m_mainScore ? m_mainScore() : nullptr;
    m_editor.nextAntescofo(score);
    changed(score);
}

void FollowerMessageWindow::saveAntescofo()
{
    ScoreView* score = m_mainScore ? m_mainScore() : nullptr;
    // The typed text has to reach the editor before the save, because showValues afterwards
    // overwrites the field with the editor's own text.
    m_editor.setFollowerText(m_text->toPlainText().toStdString());
    m_editor.saveAntescofo(score);
    changed(score);
}

void FollowerMessageWindow::clearAntescofo()
{
    // Clearing touches no score, so the score callback is not run.
    m_editor.clearAntescofo();
    showValues();
}

void FollowerMessageWindow::changed(ScoreView* score)
{
    showValues();
    // The callback takes a reference, so without a score only the fields are refreshed.
    if (score != nullptr && m_scoreChanged)
        m_scoreChanged(*score);
}

void FollowerMessageWindow::showValues()
{
    m_kind->setText(QString::fromStdString(m_editor.antescofoImageOutlet()));
    // Without a current object the beat stays blank rather than showing a number; a beat of 1.5
    // reads "1.500".
    m_beat->setText(m_editor.currentAnte() != nullptr ? QString::number(static_cast<double>(m_editor.antescofoBeatOutlet()), 'f', 3)
                                                      : QString());
    m_text->setPlainText(QString::fromStdString(m_editor.antescofoTextOutlet()));
    m_basic->setText(QString::fromStdString(m_editor.antescofoBasicOutlet()));
}

}  // namespace tessarel
