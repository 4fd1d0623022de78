#pragma once

#include <QWidget>

#include <functional>

#include "document/checks/MeasureErrorCheck.h"

class QCheckBox;
class QLabel;
class QTextEdit;

namespace tessarel {

class RichText;
class ScoreView;

// The error-check panel ("ErrorCheck"): Check runs the rhythm check of the
// main score into the report view (faults red, empty measures blue), showing
// its progress and "Error Check Completed" in the comment line; Save hands
// the report, as rich text, to the function given, which asks where to write
// it. Without a main score Check does nothing.
class ErrorCheckPanel : public QWidget {
    Q_OBJECT
public:
    using ScoreSource = std::function<const ScoreView*()>;
    using SaveLog = std::function<void(const RichText&)>;

    ErrorCheckPanel(ScoreSource score, SaveLog save, QWidget* parent = nullptr);

    void checkErrors();
    void saveErrorLog();

    const MeasureErrorCheck::Report& report() const { return m_report; }
    QTextEdit* errorText() const { return m_errorText; }
    QLabel* errorComment() const { return m_errorComment; }
    QCheckBox* includeEmptyMeasuresOutlet() const { return m_includeEmptyMeasures; }

private:
    void showReport();

    ScoreSource m_score;
    SaveLog m_save;
    MeasureErrorCheck::Report m_report;
    QTextEdit* m_errorText = nullptr;
    QLabel* m_errorComment = nullptr;
    QCheckBox* m_includeEmptyMeasures = nullptr;
};

}  // namespace tessarel
