#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessarel {

// The program's diagnostic log (standard error unless a sink is installed): the
// repairs made while reading a damaged score are reported here and loading goes on.
void systemLog(std::string_view message);

// A developer's diagnostic: written to the log as above only while debug
// messages are switched on (by setSystemLogDebug, or by the environment
// variable TESSAREL_LOG_DEBUG set to anything but "0" when the program starts);
// otherwise dropped, so that tools and group commands stay quiet.
void systemLogDebug(std::string_view message);
// Switches debug messages on or off; answers whether they were on.
bool setSystemLogDebug(bool on);

// The message as the log writes it: one line or several, each in printable
// ASCII (other bytes escaped as \xNN, so that text from outside cannot reach
// the terminal as escape sequences), ending with a line feed whether or not
// the message had one.
std::string logLine(std::string_view message);

// Installs a sink receiving every message instead of standard error (tests watch
// the repairs this way); an empty function restores standard error. Answers the
// sink it replaced.
using SystemLogSink = std::function<void(std::string_view)>;
SystemLogSink setSystemLogSink(SystemLogSink sink);

}  // namespace tessarel
