#include "views/DialogRunner.h"

#include <QDialog>

#include <utility>

namespace tessarel {

DialogRunner::Answer& DialogRunner::answer()
{
    static Answer current;
    return current;
}

int DialogRunner::exec(QDialog& dialog)
{
    if (answer()) {
        // Shown as the modal loop shows it: some dialogs fill their controls
        // only then (the print panel its list of printers).
        dialog.show();
        // A copy: the answer may open a dialog of its own through the runner.
        const Answer current = answer();
        const int result = current(dialog);
        if (dialog.isVisible())
            dialog.done(result);
        return result;
    }
    return dialog.exec();
}

DialogRunner::Scope::Scope(Answer answer)
    : m_previous(std::exchange(DialogRunner::answer(), std::move(answer)))
{
}

DialogRunner::Scope::~Scope()
{
    DialogRunner::answer() = std::move(m_previous);
}

}  // namespace tessarel
