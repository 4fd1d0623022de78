/*
 * Copies the saved preferences into a fresh set of export options; a field not assigned here keeps
 * the default given in the struct.
 */
#include "interchange/AntescofoOptions.h"

#include "settings/Preferences.h"

namespace tessarel {

AntescofoOptions AntescofoOptions::fromPreferences(const Preferences& preferences)
{
    AntescofoOptions options;
    options.asVerbose = preferences.asVerbose();
    options.asIncludeHeader = preferences.asIncludeHeader();
    options.asExtractFrom = preferences.asExtractFrom();
    options.asWhichStaff = preferences.asWhichStaff();
    options.asTopStaves = preferences.asTopStaves();
    options.asUseRationals = preferences.asUseRationals();
    return options;
}

}  // namespace tessarel
