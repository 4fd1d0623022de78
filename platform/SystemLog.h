#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessarel {

// The program's diagnostic log (standard error unless a sink is installed): the
// repairs made while reading a damaged score are reported here and loading goes on.
void systemLog(std::string_view message);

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
