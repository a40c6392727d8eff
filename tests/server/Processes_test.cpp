// The vorna-server program: its command line, the reports and events listings, restarts, and several
// processes serving one PostgreSQL database.
#include "ServerHarness.h"

namespace vorna::server::test {
namespace {

// Runs the server program as separate processes and checks exit codes, printed text and what lands
// in the database. The Processes cases use B() to get a database on each storage, and start the
// program on its address. Data written by one process is then read by another, or through B(). The
// SharedPostgres cases need two servers on one database, so they are instantiated for PostgreSQL
// alone.
class Processes : public StorageTest {};
class SharedPostgres : public StorageTest {};

TEST(ServerProgram, HelpAndBadOptions) {
    std::string out;
    std::string err;
    EXPECT_EQ(ServerProcess({"--help"}, false).Finish(&out), 0);
    EXPECT_NE(out.find("--listen ADDR:PORT"), std::string::npos);
    EXPECT_NE(out.find("reports"), std::string::npos);
    // Each of these is a fault in the command line itself: an unknown option, an address without a
    // port, a port above 65535, an option without its value, an option that the subcommand does
    // not take, and limits on either side of the range. They end with code 2 and the usage text.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--frobnicate", "1"},
                                                {"--listen", "nowhere"},
                                                {"--listen", "127.0.0.1:70000"},
                                                {"--threads"},
                                                {"reports", "--listen", "1.2.3.4:5"},
                                                {"events", "--limit", "0"},
                                                {"events", "--limit", "1001"}}) {
        EXPECT_EQ(ServerProcess(bad, false).Finish(&out, &err), 2) << bad[0];
        EXPECT_NE(err.find("usage:"), std::string::npos);
    }
    // Here the options are well formed but the database address is of no known kind. That is code
    // 1, not 2, and the message names a form that would work.
    EXPECT_EQ(ServerProcess({"--db", "mysql://x"}, false).Finish(&out, &err), 1);
    EXPECT_NE(err.find("sqlite:PATH"), std::string::npos);
}

TEST_P(Processes, DataOutlivesTheProcessAndReportsListTheMostReportedCars) {
    const std::string db = B().DbAddress();
    std::string token;
    {
        // Port 0 lets the system choose, and Port() tells which one it was. The process ends with
        // this scope, before the next one starts on the same database.
        ServerProcess server({"--listen", "127.0.0.1:0", "--db", db, "--hash-memory", "256"}, true);
        const auto port = server.Port();
        ASSERT_EQ(
            Request(port, "POST", "/v1/register", R"({"email":"keep@auto.example","password":"secret-pass"})").status,
            201);
        const Reply login =
            Request(port, "POST", "/v1/login", R"({"email":"keep@auto.example","password":"secret-pass"})");
        token = login.body["sessionToken"];
        ASSERT_EQ(Request(port, "POST", "/v1/reports", R"({"car":"Kestrel GT"})", token).status, 201);
        ASSERT_EQ(Request(port, "POST", "/v1/reports", R"({"car":"Ardea 2"})", token).status, 201);
        ASSERT_EQ(
            Request(port, "POST", "/v1/statistics", R"({"statistics":[{"name":"rating","value":12}]})", token).status,
            200);
    }
    ServerProcess again({"--listen", "127.0.0.1:0", "--db", db}, true);
    // The token came from the first process, so this shows that sessions outlive it as well as
    // statistics do.
    const Reply board = Request(again.Port(), "GET", "/v1/leaderboard?statistic=rating", {}, token);
    ASSERT_EQ(board.status, 200);
    EXPECT_EQ(board.body["entries"][0]["value"], 12);

    // A second player's report, made through the test's own backend on the same database, lifts
    // Ardea 2 to two players and leaves Kestrel GT at one.
    B().Post("/v1/reports", {{"car", "Ardea 2"}}, B().NewPlayer("b@auto.example").second);
    std::string out;
    EXPECT_EQ(ServerProcess({"reports", "--db", db}, false).Finish(&out), 0);
    // One line for each car, the number of players and then the name, with the highest count
    // first.
    EXPECT_EQ(out, "2\tArdea 2\n1\tKestrel GT\n");
    EXPECT_EQ(ServerProcess({"reports", "--db", db, "--limit", "1"}, false).Finish(&out), 0);
    EXPECT_EQ(out, "2\tArdea 2\n");
}

TEST_P(Processes, EventsListTheNewestFirst) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    // The second event is a second later than the first and also comes later in the batch, so the
    // listing must turn the order round.
    const nlohmann::json events = {
        {{"name", "first"}, {"time", "2026-12-24T05:40:23Z"}, {"params", {{"tab", "a\tb"}}}},
        {{"name", "second"}, {"time", "2026-12-24T05:40:24Z"}, {"params", nlohmann::json::object()}}};
    ASSERT_EQ(B().Post("/v1/events", {{"batch", "b1"}, {"events", events}}, ta).status, 200);
    std::string out;
    EXPECT_EQ(ServerProcess({"events", "--db", B().DbAddress()}, false).Finish(&out), 0);
    // One line each: the parameters stay JSON, so a tab in them cannot split a line.
    EXPECT_EQ(out, "2026-12-24T05:40:24Z\t" + a + "\tsecond\t{}\n2026-12-24T05:40:23Z\t" + a +
                       "\tfirst\t{\"tab\":\"a\\tb\"}\n");
    // The limit keeps the newest event, not the first one posted.
    EXPECT_EQ(ServerProcess({"events", "--db", B().DbAddress(), "--limit", "1"}, false).Finish(&out), 0);
    EXPECT_EQ(out, "2026-12-24T05:40:24Z\t" + a + "\tsecond\t{}\n");
}

TEST_P(Processes, ADatabaseFromANewerServerIsRefused) {
    {
        // Pretend a later server added migration 99.
        Backend& backend = B();
        // The row is written past the server's own code, with a plain client for each kind of
        // database.
        if (GetParam() == "postgresql") {
            PGconn* conn = PQconnectdb(backend.DbAddress().c_str());
            PQclear(PQexec(conn, "INSERT INTO schema_version (version) VALUES (99)"));
            PQfinish(conn);
        } else {
            // Drops the seven characters of "sqlite:" to leave the path.
            const std::string path = backend.DbAddress().substr(7);
            const std::string command = "sqlite3 '" + path + "' 'INSERT INTO schema_version VALUES (99)'";
            // If the command fails, the database still looks current and there would be nothing to
            // refuse, so the test is skipped.
            if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no sqlite3 program";
        }
    }
    std::string out;
    std::string err;
    // The program is expected to end by itself with code 1 instead of serving.
    EXPECT_EQ(ServerProcess({"--db", B().DbAddress()}, false).Finish(&out, &err), 1);
    EXPECT_NE(err.find("newer server"), std::string::npos) << err;
}

// One SQLite file belongs to one process; this is what PostgreSQL is for.
TEST_P(SharedPostgres, TwoProcessesServeOneDatabase) {
    const std::string db = B().DbAddress();
    ServerProcess first({"--listen", "127.0.0.1:0", "--db", db, "--hash-memory", "256"}, true);
    ServerProcess second({"--listen", "127.0.0.1:0", "--db", db, "--hash-memory", "256"}, true);
    ASSERT_NE(first.Port(), second.Port());

    ASSERT_EQ(Request(first.Port(), "POST", "/v1/register",
                      R"({"email":"both@auto.example","password":"secret-pass","country":"NO"})")
                  .status,
              201);
    // Registered on one, logged in on the other; that session works on either.
    const Reply login =
        Request(second.Port(), "POST", "/v1/login", R"({"email":"both@auto.example","password":"secret-pass"})");
    ASSERT_EQ(login.status, 200);
    // This is the first login of the account, and it is reported as such although another process
    // registered it.
    EXPECT_EQ(login.body["newlyCreated"], true);
    const std::string token = login.body["sessionToken"];
    ASSERT_EQ(
        Request(first.Port(), "POST", "/v1/statistics", R"({"statistics":[{"name":"duel_rating","value":3}]})", token)
            .status,
        200);
    // The value was posted to the first process and the country given to it at registration; both
    // are read here from the second.
    const Reply board = Request(second.Port(), "GET", "/v1/leaderboard?statistic=duel_rating", {}, token);
    ASSERT_EQ(board.body["entries"].size(), 1u);
    EXPECT_EQ(board.body["entries"][0]["country"], "NO");

    // Both write at once without losing any account.
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        // The thread takes w by value, as the loop goes on changing it; the two processes outlive
        // the threads.
        writers.emplace_back([&, w] {
            const auto port = w == 0 ? first.Port() : second.Port();
            for (int i = 0; i < 10; ++i) {
                const std::string email = "w" + std::to_string(w) + "-" + std::to_string(i) + "@a.example";
                EXPECT_EQ(Request(port, "POST", "/v1/register",
                                  nlohmann::json{{"email", email}, {"password", "secret-pass"}}.dump())
                              .status,
                          201);
            }
        });
    }
    // All twenty registrations must be over before the accounts are looked up.
    for (auto& writer : writers) writer.join();
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < 10; ++i) {
            // Looked up through the test's own storage, so each account is in the shared database
            // and not merely known to the process that took it.
            EXPECT_TRUE(B().Store().FindAccount("w" + std::to_string(w) + "-" + std::to_string(i) + "@a.example"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, Processes, ::testing::Values("sqlite", "postgresql"), ParamName);
// SQLite is left out here, since these cases put two server processes on one database.
INSTANTIATE_TEST_SUITE_P(Storage, SharedPostgres, ::testing::Values("postgresql"), ParamName);

}  // namespace
}  // namespace vorna::server::test
