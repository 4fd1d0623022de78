#include "network/NetConnector.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

// The follower reads these before any preference has been applied, so a new
// connector must already hold workable settings.
TEST(NetConnectorTest, NewConnectorHoldsTheFollowerDefaultsAndIsNotConnected) {
    NetConnector connector;
    EXPECT_FALSE(connector.outputConnected());
    EXPECT_FALSE(connector.monitorOn());
    EXPECT_EQ(connector.method(), 2);
    EXPECT_EQ(connector.latency(), 0);
    EXPECT_EQ(connector.eventJumps(), 2);
    EXPECT_EQ(connector.eventErrors(), 2);
    EXPECT_EQ(connector.inputProtocol(), 0);
}

} // namespace
} // namespace tessarel
