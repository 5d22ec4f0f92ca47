// The server port of a database name: the attach under way that a signal
// may cut short is found by it.
#include "platform/firebird/ServerWait.h"

#include <gtest/gtest.h>

TEST(FbServerWait, PortOfADatabaseName)
{
    const struct {
        const char* name;
        int port;
    } cases[] = {
        {"/srv/daten/firma.fdb", 0},
        {"firma.fdb", 0},
        {"C:\\Daten\\firma.gdb", 0},
        {"dbhost:/srv/firma.fdb", 3050},
        {"dbhost:C:\\Daten\\firma.gdb", 3050},
        {"dbhost/23050:/srv/firma.fdb", 23050},
        {"127.0.0.2/3051:service_mgr", 3051},
        {"[::1]/3052:/srv/firma.fdb", 3052},
        {"[::1]:/srv/firma.fdb", 3050},
        {"dbhost/gds_db:/srv/firma.fdb", 3050},
        {"dbhost/99999:/srv/firma.fdb", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fb::detail::serverPort(c.name), c.port) << c.name;
}
