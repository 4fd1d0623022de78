// The staff's GMN instrument tag.
#include "model/staves/LMStaff.h"

#include <string>

namespace tessarel {

void LMStaff::buildGuido(std::string& text) const
{
    const std::string& label = !m_mainString.empty() ? m_mainString : m_secondString;
    if (label.empty()) {
        return;
    }
    text += "\\instr<\"";
    for (const char c : label) {
        // A quote or backslash would end or break the quoted parameter.
        if (c == '"' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    text += "\">\n";
}

}  // namespace tessarel
