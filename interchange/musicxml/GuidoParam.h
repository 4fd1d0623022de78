#pragma once

#include <memory>
#include <string>

namespace tessarel {

// A parameter of a GMN tag in the MusicXML import's element tree: printed
// between double quotes when fQuote is set, else as its text (which may carry
// its own quotes, as ‘beatPos="4"’ does).
class GuidoParam {
public:
    GuidoParam(std::string value, bool quote) { set(std::move(value), quote); }
    GuidoParam(long number, bool quote) { set(number, quote); }

    // A quoted text keeps its quotes, backslashes and line breaks out, so it
    // cannot end early or run past its line in the printed text.
    void set(std::string value, bool quote)
    {
        if (quote) {
            for (char& c : value) {
                if (c == '"')
                    c = '\'';
                else if (c == '\\')
                    c = '/';
                else if (c == '\n' || c == '\r' || c == '\t')
                    c = ' ';
            }
        }
        fValue = std::move(value);
        fQuote = quote;
    }
    void set(long number, bool quote) { set(std::to_string(number), quote); }

    std::string fValue;
    bool fQuote = false;
};

using GuidoParamPtr = std::shared_ptr<GuidoParam>;

// A parameter made where the conversion's elements are (GuidoElement::Pool).
GuidoParamPtr newGuidoParam(std::string value, bool quote);
GuidoParamPtr newGuidoParam(long number, bool quote);

} // namespace tessarel
