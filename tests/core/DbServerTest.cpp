// The remote server kind's connection strings: which paths are one, how they are shown (never with
// the password), and what a connection that fails says.
#include "DemoDatabase.h"
#include "app/Startup.h"
#include "db/AdsConnection.h"
#include "db/AdsError.h"
#include "db/AdsTable.h"
#include "db/PgConnInfo.h"
#include "db/PgSession.h"
#include "settings/Settings.h"
#include "support/DbBackends.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace gs;

TEST(DbServer, ConnectionStringsAreToldFromDirectories)
{
    const struct {
        const char* path;
        bool server;
    } cases[] = {
        {"postgresql://office/host", true},  {"POSTGRES://u@h/db", true},     {"service=office", true},
        {" host = db1 dbname=gs", true},     {"/srv/daten/Firma 1", false},  {"C:\\Daten\\Firma", false},
        {"daten=alt/Firma", true},           {"=x", false},                  {"", false},
        {"./a=b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ads::IsConnectionString(c.path), c.server) << c.path;
}

TEST(DbServer, ShownConnectionsNeverCarryThePassword)
{
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"postgresql://gs:geheim@db1:5432/firma", "postgresql://gs:***@db1:5432/firma"},
        {"postgresql://gs@db1/firma", "postgresql://gs@db1/firma"},
        {"postgresql://gs:ge%40heim@db1/firma?sslmode=require", "postgresql://gs:***@db1/firma?sslmode=require"},
        {"postgresql:///firma?host=/run/pg&password=geheim&user=gs",
         "postgresql:///firma?host=/run/pg&password=***&user=gs"},
        {"postgres://db1/firma?PASSWORD=geheim", "postgres://db1/firma?PASSWORD=***"},
        {"host=db1 password=geheim dbname=firma", "host=db1 password=*** dbname=firma"},
        {"host=db1 password = 'ge \\' heim' dbname=firma", "host=db1 password = *** dbname=firma"},
        {"service=office", "service=office"},
        {"/srv/daten", "/srv/daten"},
        // The password's text also in a value libpq overrides later (a non-breaking space is no
        // separator there), and decoded in a URI's other parts.
        {"password=geheim dbname=firma\xa0password=geheim dbname=firma", "password=*** dbname=firma\xa0password=*** dbname=firma"},
        {"postgresql://gs:ge%68eim@db1/firma?application_name=geheim", "postgresql://gs:***@db1/firma?application_name=***"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ads::WithoutPassword(c.given), c.shown) << c.given;
        EXPECT_EQ(ads::WithoutPassword(c.given).find("geheim"), std::string::npos) << c.given;
    }
}

TEST(DbServer, AFailedConnectionNamesItsCauseWithoutThePassword)
{
    test::TempDir dir;
    TAdsConnection conn;
    conn.SetAdsServerTypes({stADS_REMOTE});
    conn.SetConnectPath("postgresql://gs:geheim@/gs?host=" + (dir / "kein-server").string());
    EXPECT_EQ(conn.ShownPath().find("geheim"), std::string::npos);
    try {
        conn.Connect();
        FAIL() << "connected without a server";
    } catch (const AdsError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Verbindung nicht möglich: postgresql://gs:***@/gs?host=", 0), 0u) << text;
        EXPECT_NE(text.find("No such file"), std::string::npos) << text;
        EXPECT_EQ(text.find("geheim"), std::string::npos) << text;
    }
    EXPECT_FALSE(conn.IsConnected());
}

TEST(DbServer, AMalformedConnectionStringIsRefusedWithoutQuotingThePassword)
{
    for (const char* path : {"postgresql://gs:ge%zzheim@/gs", "host=/tmp user=gs password='geheim"}) {
        TAdsConnection conn;
        conn.SetAdsServerTypes({stADS_REMOTE});
        conn.SetConnectPath(path);
        try {
            conn.Connect();
            FAIL() << "connected with " << path;
        } catch (const AdsError& e) {
            EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Verbindung nicht möglich: ", 0), 0u) << e.what();
        }
    }
}

TEST(DbServer, AMissingTableIsNamedWithTheShownConnection)
{
    test::BackendDb db(test::Backend::Server);
    GS_REQUIRE_BACKEND(db);
    TAdsTable t(&db.conn, "Auftraege.ADT");
    try {
        t.Open();
        FAIL() << "opened a table the database lacks";
    } catch (const AdsError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Tabelle nicht gefunden in postgresql://", 0), 0u) << e.what();
        EXPECT_EQ(e.Table(), "Auftraege.ADT");
    }
    EXPECT_FALSE(db.conn.TableExists("Auftraege.ADT"));
}

TEST(DbServer, AStartOnTheServerShowsTheConnectionWithoutThePasswordInTheCaption)
{
    test::BackendDb db(test::Backend::Server);
    GS_REQUIRE_BACKEND(db);
    demo::DemoOrdersOptions orders;
    orders.documents = 30;
    orders.firstYear = orders.lastYear = 2024;
    demo::WriteDemoServerDatabase(db.Path(), orders, false);

    test::TestRuntime rt;
    DatabaseSession session;
    CommandLine line;
    // The test cluster trusts its socket: the password is given only to be kept out of sight.
    std::string withPassword = db.Path();
    withPassword.replace(withPassword.find("gs@"), 3, "gs:geheim@");
    line.args = {withPassword, "0", "12229"};
    ASSERT_TRUE(ConnectForStart(session, line, HostIdentity{}, {}));
    std::string caption;
    CompleteStart(rt.runtime(), session, [&](const std::string& c) { caption = c; }, false);
    EXPECT_EQ(caption.rfind("Datenbank: postgresql://gs:***@/gs?", 0), 0u) << caption;
    EXPECT_EQ(caption.find("geheim"), std::string::npos) << caption;
    EXPECT_EQ(rt.runtime().settings->DatabasePath.find("geheim"), std::string::npos);
    EXPECT_GT(session.Table_ORDERS.RecordCount(), 0);
    EXPECT_TRUE(session.Table_ORDERS.ReadOnly());
}

// The server's binary values of a fixed size are taken only at that size: a value of another
// length (which a server never sends) is refused, never read beyond its bytes.
TEST(DbServerBinaryValues, FixedSizeValuesOfTheWrongLengthAreRefused)
{
    struct Case {
        unsigned oid;
        std::string bytes;
        bool good;
    };
    const Case cases[] = {
        {16, std::string(1, '\1'), true},   {16, "", false},           {21, std::string(2, '\0'), true},
        {21, std::string(1, '\0'), false},  {23, std::string(4, '\0'), true}, {23, std::string(3, '\0'), false},
        {20, std::string(8, '\0'), true},   {20, std::string(9, '\0'), false}, {701, std::string(8, '\0'), true},
        {701, std::string(4, '\0'), false}, {1082, std::string(4, '\0'), true}, {1082, "", false},
        {1114, std::string(8, '\0'), true}, {1114, std::string(7, '\0'), false}, {17, "", true},
        {17, std::string(1 << 20, 'b'), true}, {1043, std::string(70000, 'v'), true},
    };
    for (const Case& c : cases) {
        std::string scratch;
        if (c.good) {
            const ValueRef v = ads::DecodeBinary(c.oid, c.bytes, scratch);
            if (c.oid == 17 || c.oid == 1043) {
                EXPECT_EQ(v.s.size(), c.bytes.size()) << c.oid;
            }
        } else {
            EXPECT_THROW(ads::DecodeBinary(c.oid, c.bytes, scratch), AdsError) << c.oid << " " << c.bytes.size();
        }
    }
    std::string scratch;
    EXPECT_EQ(ads::DecodeBinary(1082, std::string(4, '\0'), scratch).s, "2000-01-01");
}
