#include "network/NetConnector.h"

namespace tessarel {

NetConnector::NetConnector() = default;

NetConnector::~NetConnector() = default;

// ---- Output side ----

// ---- Input side ----

} // namespace tessarel
