// The staff's GMN instrument tag.
#include "model/staves/LMStaff.h"

#include <string>

#include "interchange/QuotedText.h"

namespace tessarel {

void LMStaff::buildGuido(std::string& text) const
{
    const std::string& label = !m_mainString.empty() ? m_mainString : m_secondString;
    if (label.empty()) {
        return;
    }
    text += "\\instr<";
    appendQuoted(text, label);
    text += ">\n";
}

}  // namespace tessarel
