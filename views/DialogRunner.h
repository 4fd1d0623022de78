#pragma once

#include <functional>

class QDialog;

namespace tessarel {

// Runs the program's modal dialogs. The window side calls exec() here instead
// of QDialog::exec(), so a test can answer a dialog by working its controls
// and accepting or rejecting it, without a nested event loop waiting for a
// user who is not there.
class DialogRunner {
public:
    // Works the dialog and answers its result code (QDialog::Accepted or
    // QDialog::Rejected).
    using Answer = std::function<int(QDialog&)>;

    // The answer when one is set, else the dialog's own modal loop.
    static int exec(QDialog& dialog);

    // While it lives, every dialog is shown without its modal loop and
    // handed to `answer`; a dialog the answer leaves open is closed with the
    // answer's result. The runner before it comes back when it goes.
    class Scope {
    public:
        explicit Scope(Answer answer);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Answer m_previous;
    };

private:
    static Answer& answer();
};

}  // namespace tessarel
