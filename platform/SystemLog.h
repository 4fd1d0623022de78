#pragma once

#include <functional>
#include <string_view>

namespace tessarel {

// The program's diagnostic log (standard error unless a sink is installed): the
// repairs made while reading a damaged score are reported here and loading goes on.
void systemLog(std::string_view message);

// Installs a sink receiving every message instead of standard error (tests watch
// the repairs this way); an empty function restores standard error. Answers the
// sink it replaced.
using SystemLogSink = std::function<void(std::string_view)>;
SystemLogSink setSystemLogSink(SystemLogSink sink);

}  // namespace tessarel
