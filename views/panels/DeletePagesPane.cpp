/*
 * Puts two deletion buttons over a measure host and shows the host's page and measure counts
 * beside them. Both buttons take the same path: the host call with the stored ask, a fresh reading
 * of the counts, then the optional callback. The constructor leaves both labels empty, so
 * setDeletePage has to run before the pane shows counts.
 */
#include "views/panels/DeletePagesPane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessarel {

DeletePagesPane::DeletePagesPane(MeasureHost& measures, MeasureAsk ask, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_measures(measures), m_ask(std::move(ask)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("deletePane"));
    m_lastPage = new QLabel(this);
    m_lastPage->setObjectName(QStringLiteral("lastPageOutlet"));
    m_lastMeasure = new QLabel(this);
    m_lastMeasure->setObjectName(QStringLiteral("lastMeasureOutlet"));
    m_keep = new QSpinBox(this);
    m_keep->setObjectName(QStringLiteral("deleteAllPagesOutlet"));
    // The range is not tied to the score's length: with 3 pages, a count of 10 can still be
    // entered and reaches the host as it is.
    m_keep->setRange(1, 9999);
    m_keep->setValue(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pages:"), m_lastPage);
    form->addRow(QStringLiteral("Last measure:"), m_lastMeasure);
    form->addRow(QStringLiteral("Pages to keep:"), m_keep);
    auto* warning = new QLabel(QStringLiteral("Deleted pages take their music with them and cannot be brought back."), this);
    warning->setWordWrap(true);
    auto* last = new QPushButton(QStringLiteral("Delete Last Page..."), this);
    last->setObjectName(QStringLiteral("deleteLastPage"));
    connect(last, &QPushButton::clicked, this, [this] { deleteLastPage(); });
    auto* after = new QPushButton(QStringLiteral("Delete Pages After..."), this);
    after->setObjectName(QStringLiteral("deleteAllPages"));
    connect(after, &QPushButton::clicked, this, [this] { deleteAllPages(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(last);
    row->addWidget(after);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(warning);
    layout->addLayout(row);
    layout->addStretch(1);
}

void DeletePagesPane::setDeletePage()
{
    // An empty answer clears both labels, so the counts of an earlier score do not stay on show.
    if (const auto pane = m_measures.setDeletePage()) {
        m_lastPage->setText(QString::number(pane->lastPage));
        m_lastMeasure->setText(QString::number(pane->lastMeasure));
    } else {
        m_lastPage->clear();
        m_lastMeasure->clear();
    }
}

void DeletePagesPane::deleteLastPage()
{
    m_measures.deleteLastPage(m_ask);
    // The counts are read after the host call, since before it they would still include the page
    // to be deleted.
    setDeletePage();
    if (m_done)
        m_done();
}

void DeletePagesPane::deleteAllPages()
{
    m_measures.deleteAllPages(m_keep->value(), m_ask);
    setDeletePage();
    if (m_done)
        m_done();
}

}  // namespace tessarel
