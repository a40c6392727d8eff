// Statistics and leaderboards over HTTP, on each storage.
#include <sqlite3.h>

#include <future>

#include "ServerHarness.h"
#include "server/SqliteStorage.h"

namespace vorna::server::test {
namespace {

// Posts statistics and reads boards back over HTTP, and calls the storage directly where one
// write's own error or many threads at once are the point. The Boards cases run once for each
// storage named at the instantiation, with B() giving the running backend. PostStat writes one
// value as the token's player and Board reads the entries that result, so a case is a run of
// writes followed by a look at the order and the values. The SQLite cases after them build their
// own server or storage on a file, so that a second connection can hold its write lock or choose
// its page size beforehand.
class Boards : public StorageTest {
protected:
    // The value is JSON rather than an int so that numbers outside 32 bits can be sent too. The
    // reply is returned unchecked, because some callers expect a refusal.
    Reply PostStat(const std::string& token, const std::string& name, const nlohmann::json& value) {
        return B().Post("/v1/statistics", {{"statistics", nlohmann::json::array({{{"name", name}, {"value", value}}})}},
                        token);
    }
    // A status other than 200 marks the test as failed but does not stop it; the body is shown to
    // tell why.
    nlohmann::json Board(const std::string& token, const std::string& query) {
        const Reply reply = B().Get("/v1/leaderboard?" + query, token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.body["entries"];
    }
};

TEST_P(Boards, HighestFirstAndTiesInTheOrderReached) {
    const auto [a, ta] = B().NewPlayer("a@auto.example", "DE");
    const auto [b, tb] = B().NewPlayer("b@auto.example", "JP");
    const auto [c, tc] = B().NewPlayer("c@auto.example", "");
    ASSERT_EQ(B().Post("/v1/display-name", {{"displayName", "Anna"}}, ta).status, 200);
    ASSERT_EQ(PostStat(tb, "rating", 40).status, 200);
    B().AdvanceSeconds(5);
    // This comes five seconds after b reached 40, so a ranks behind b in the tie although the
    // values are equal.
    ASSERT_EQ(PostStat(ta, "rating", 40).status, 200);
    ASSERT_EQ(PostStat(tc, "rating", 90).status, 200);
    // Posting the same value again does not lose b's earlier place in the tie.
    B().AdvanceSeconds(5);
    ASSERT_EQ(PostStat(tb, "rating", 40).status, 200);

    const auto entries = Board(ta, "statistic=rating&start=0&max=50");
    ASSERT_EQ(entries.size(), 3u);
    // By value c leads with 90, then the tie at 40 goes to b, who was there first, and a comes
    // last.
    EXPECT_EQ(entries[0]["playerId"], c);
    EXPECT_EQ(entries[1]["playerId"], b);
    EXPECT_EQ(entries[2]["playerId"], a);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[static_cast<std::size_t>(i)]["position"], i);
    EXPECT_EQ(entries[2]["displayName"], "Anna");
    EXPECT_EQ(entries[2]["country"], "DE");
    EXPECT_EQ(entries[1]["country"], "JP");
    EXPECT_EQ(entries[0]["value"], 90);
    // A new name shows on the boards at once.
    ASSERT_EQ(B().Post("/v1/display-name", {{"displayName", "Bo"}}, ta).status, 200);
    EXPECT_EQ(Board(ta, "statistic=rating&start=2&max=1")[0]["displayName"], "Bo");

    // The position counts from 0 over the whole board, not within the slice asked for: start=1
    // gives b with position 1.
    const auto tail = Board(ta, "statistic=rating&start=1&max=1");
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0]["playerId"], b);
    EXPECT_EQ(tail[0]["position"], 1);
    // With three entries the last start that finds one is 2. A start past the end is an empty list
    // with status 200, not an error.
    EXPECT_TRUE(Board(ta, "statistic=rating&start=3").empty());
    // Statistics are separate boards.
    EXPECT_TRUE(Board(ta, "statistic=duel_rating").empty());
}

// A board holds the latest value, not the best one: after 12 and then 3 it reads 3.
TEST_P(Boards, ALowerValueReplacesTheOldOne) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    ASSERT_EQ(PostStat(ta, "puzzle_rating", 12).status, 200);
    ASSERT_EQ(PostStat(ta, "puzzle_rating", 3).status, 200);
    EXPECT_EQ(Board(ta, "statistic=puzzle_rating")[0]["value"], 3);
}

TEST_P(Boards, OnePostCarriesAllThreeBoards) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    // Each board gets a different value, so a value stored under the wrong name would show.
    const nlohmann::json all = {{{"name", "rating"}, {"value", 7}},
                                {{"name", "puzzle_rating"}, {"value", 8}},
                                {{"name", "duel_rating"}, {"value", 9}}};
    ASSERT_EQ(B().Post("/v1/statistics", {{"statistics", all}}, ta).status, 200);
    EXPECT_EQ(Board(ta, "statistic=rating")[0]["value"], 7);
    EXPECT_EQ(Board(ta, "statistic=puzzle_rating")[0]["value"], 8);
    EXPECT_EQ(Board(ta, "statistic=duel_rating")[0]["value"], 9);
}

// Answers come back in the order asked, and the posts among them are stored together:
// one bad post fails alone.
TEST_P(Boards, RequestsAnsweredTogetherKeepTheirOrder) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const auto [b, tb] = B().NewPlayer("b@auto.example");
    // This account has no session, so it is reached below only through the storage. It shows that
    // a good post after a failing one is still stored.
    ASSERT_TRUE(B().Store().CreateAccount("gone", "gone@auto.example", "x", "", 0));
    // Builds the request as the service takes it, with no HTTP server between, so that several can
    // be handed over in one call.
    const auto post = [](const std::string& token, int value) {
        return ApiRequest{"POST", "/v1/statistics",
                          R"({"statistics":[{"name":"rating","value":)" + std::to_string(value) + "}]}",
                          "Bearer " + token, "127.0.0.1"};
    };
    // A second service over the same storage. It accepts the tokens that the backend gave out, as
    // the answers with status 200 below show.
    Service service(B().Store(), TestConfig());
    // The post with the bad token stands between two good ones, and a read comes last, so both a
    // shifted answer and a failure that spreads would be noticed.
    const auto answers = service.HandleAll({post(ta, 5), post("not-a-token", 6), post(tb, 7),
                                            ApiRequest{"GET", "/v1/profile", {}, "Bearer " + ta, "127.0.0.1"}});
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[1].status, 401);
    EXPECT_EQ(answers[2].status, 200);
    EXPECT_EQ(answers[3].status, 200);
    EXPECT_NE(answers[3].body.find(a), std::string::npos);
    const auto entries = Board(ta, "statistic=rating");
    // Only a and b have a rating: the 6 sent with the bad token was stored for nobody.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["value"], 7);
    EXPECT_EQ(entries[1]["value"], 5);

    // In the storage: a post for a player who does not exist fails alone.
    const auto errors = B().Store().SetStatisticsOfMany(
        {{a, {{"rating", 8}, {"duel_rating", 1}}, 0}, {"ghost", {{"rating", 9}}, 0}, {"gone", {{"rating", 3}}, 0}});
    // There is one result for each post, in the order given; a null pointer means that the post
    // was stored. Here only the middle one, for the ghost, holds an error.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_FALSE(errors[0]);
    EXPECT_TRUE(errors[1]);
    EXPECT_FALSE(errors[2]);
    // The three are a, raised from 5 to 8, b, still at 7, and gone with 3. The ghost has no entry.
    EXPECT_EQ(Board(ta, "statistic=rating").size(), 3u);
    EXPECT_EQ(Board(ta, "statistic=rating")[0]["value"], 8);
    EXPECT_EQ(Board(ta, "statistic=duel_rating")[0]["value"], 1);
}

TEST_P(Boards, AtMostAHundredEntries) {
    std::string token;
    // The players get the values 0 to 101, two more than a page of 100 can hold. Going through the
    // storage spares a registration and a post over HTTP for each.
    for (int i = 0; i < 102; ++i) {
        const std::string id = "p" + std::to_string(i);
        ASSERT_TRUE(B().Store().CreateAccount(id, id + "@auto.example", "x", "", 0));
        B().Store().SetStatistic(id, "rating", i, 0);
    }
    // The reader posts nothing, so it needs a token but takes no place on the board.
    token = B().NewPlayer("reader@auto.example").second;
    const auto entries = Board(token, "statistic=rating&max=100");
    ASSERT_EQ(entries.size(), 100u);
    // Counting down from 101, the hundredth entry has the value 2, so the players with 1 and 0 are
    // the ones cut off.
    EXPECT_EQ(entries[0]["value"], 101);
    EXPECT_EQ(entries[99]["value"], 2);
    // Limits out of range are refused rather than pulled into range. A number followed by letters,
    // as in 5abc, is not read as 5, and the last query, which is empty, names no statistic.
    for (const char* bad : {"statistic=rating&max=101", "statistic=rating&max=0", "statistic=rating&start=-1",
                            "statistic=rating&start=x", "statistic=rating&max=5abc", "statistic=gold", ""}) {
        EXPECT_EQ(B().Get(std::string("/v1/leaderboard?") + bad, token).status, 400) << bad;
    }
}

TEST_P(Boards, BadStatisticsChangeNothing) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    ASSERT_EQ(PostStat(ta, "rating", 7).status, 200);
    // The first body pairs a good rating with an unknown name: neither may be stored. The next two
    // are one past each end of a 32-bit signed integer. Then come a fraction, a string, a missing
    // value, an empty list, four entries where there are three boards, and a list that is no list.
    const nlohmann::json bad[] = {
        {{"statistics", {{{"name", "rating"}, {"value", 8}}, {{"name", "gold"}, {"value", 1}}}}},
        {{"statistics", {{{"name", "rating"}, {"value", 2147483648LL}}}}},
        {{"statistics", {{{"name", "rating"}, {"value", -2147483649LL}}}}},
        {{"statistics", {{{"name", "rating"}, {"value", 8.5}}}}},
        {{"statistics", {{{"name", "rating"}, {"value", "8"}}}}},
        {{"statistics", {{{"name", "rating"}}}}},
        {{"statistics", nlohmann::json::array()}},
        {{"statistics",
          {{{"name", "rating"}, {"value", 8}},
           {{"name", "rating"}, {"value", 8}},
           {{"name", "rating"}, {"value", 8}},
           {{"name", "rating"}, {"value", 8}}}}},
        {{"statistics", "rating=8"}},
    };
    for (const auto& body : bad) EXPECT_EQ(B().Post("/v1/statistics", body, ta).status, 400) << body;
    // Several of the bad bodies carry a rating of 8, so a 7 here shows that no part of a refused
    // post was kept.
    EXPECT_EQ(Board(ta, "statistic=rating")[0]["value"], 7);
    // The two ends of the 32-bit range themselves are accepted.
    EXPECT_EQ(PostStat(ta, "rating", 2147483647LL).status, 200);
    EXPECT_EQ(PostStat(ta, "duel_rating", -2147483648LL).status, 200);
}

TEST_P(Boards, APlayerPostsOnlyItsOwnStatistics) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const auto [b, tb] = B().NewPlayer("b@auto.example");
    ASSERT_EQ(PostStat(tb, "rating", 5).status, 200);
    // The post is signed in as a but names b in the body. It is refused as a whole, not redirected
    // to the sender.
    const Reply foreign =
        B().Post("/v1/statistics", {{"playerId", b}, {"statistics", {{{"name", "rating"}, {"value", 999}}}}}, ta);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(foreign.body["error"], "NotAllowed");
    const auto entries = Board(ta, "statistic=rating");
    // One entry means that the 999 was not stored for a either, and the 5 below that b kept its
    // own value.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["playerId"], b);
    EXPECT_EQ(entries[0]["value"], 5);
    // Naming oneself is fine.
    EXPECT_EQ(
        B().Post("/v1/statistics", {{"playerId", a}, {"statistics", {{{"name", "rating"}, {"value", 1}}}}}, ta).status,
        200);
    EXPECT_EQ(PostStat("", "rating", 1).status, 401);
}

TEST_P(Boards, ReportsCountPlayersPerCar) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const auto [b, tb] = B().NewPlayer("b@auto.example");
    // Kestrel GT is reported by two players in three posts, Ardea 2 by one player in one post.
    for (const auto& [token, car] : std::vector<std::pair<std::string, std::string>>{
             {ta, "Kestrel GT"}, {ta, "Kestrel GT"}, {tb, "Kestrel GT"}, {tb, "Ardea 2"}}) {
        // A repeated report gets the same 201 as the first; the repeat shows only in the count
        // below.
        EXPECT_EQ(B().Post("/v1/reports", {{"car", car}, {"reason", "wrong year"}}, token).status, 201);
    }
    EXPECT_EQ(B().Post("/v1/reports", {{"car", ""}}, ta).status, 400);
    EXPECT_EQ(B().Post("/v1/reports", {{"car", std::string(101, 'c')}}, ta).status, 400);
    EXPECT_EQ(B().Post("/v1/reports", {{"car", "Ardea 2"}}).status, 401);
    const auto top = B().Store().TopReports(10);
    // Two cars, so the reports refused above left nothing behind. The car with more players comes
    // first.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].car, "Kestrel GT");
    EXPECT_EQ(top[0].players, 2);  // a reported it twice, counted once
    EXPECT_EQ(top[1].car, "Ardea 2");
    EXPECT_EQ(B().Store().TopReports(1).size(), 1u);
}

TEST_P(Boards, PostsAtTheSameMomentAllLand) {
    constexpr int kThreads = 8;
    constexpr int kPosts = 40;
    // The accounts are made before any thread starts, since a statistic for an unknown player
    // throws.
    for (int t = 0; t < kThreads; ++t) {
        const std::string id = "c" + std::to_string(t);
        ASSERT_TRUE(B().Store().CreateAccount(id, id + "@auto.example", "x", "", 0));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread takes t by value because the loop changes it while the threads run;
        // everything else outlives them and is shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 1; i <= kPosts; ++i) {
                // The values of different threads never overlap, as 40 posts stay below the step
                // of 1000: thread 2 writes 2001 to 2040.
                B().Store().SetStatistic("c" + std::to_string(t), "rating", t * 1000 + i, i);
            }
        });
    }
    // Joined before the board is read, so that every thread's last post is in.
    for (auto& thread : threads) thread.join();
    const auto board = B().Store().Board("rating", 0, 100);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        // The board runs from high to low while t runs up, hence the turned index: thread 7 is
        // entry 0 with 7040, thread 0 is entry 7 with 40.
        EXPECT_EQ(board[static_cast<std::size_t>(kThreads - 1 - t)].value, t * 1000 + kPosts);
    }
    // A post for a player who does not exist fails alone.
    EXPECT_THROW(B().Store().SetStatistic("ghost", "rating", 1, 0), StorageError);
    EXPECT_EQ(B().Store().Board("rating", 0, 100).size(), static_cast<std::size_t>(kThreads));
}

INSTANTIATE_TEST_SUITE_P(Storage, Boards, ::testing::Values("sqlite", "postgresql"), ParamName);

// A server over a SQLite file of its own, in a folder removed afterwards, with one player.
class SqliteServer {
public:
    // Port 0 lets the system pick a free port, so the server must be started before Port() is of
    // use. The name goes into both the folder and the player's address, and the session token from
    // registering serves all later requests.
    SqliteServer(const std::string& name, std::chrono::milliseconds lockWait, int loops)
        : folder_{std::filesystem::path(::testing::TempDir()) / (name + "-" + RandomHex(6))},
          storage_(folder_.Made() / "backend.db", lockWait),
          service_(storage_, TestConfig()),
          server_(service_, ListenOptions{"127.0.0.1", 0, loops}) {
        server_.Start();
        const Reply registered = Request(Port(), "POST", "/v1/register",
                                         R"({"email":")" + name + R"(@auto.example","password":"secret-pass"})");
        EXPECT_EQ(registered.status, 201) << registered.body;
        token_ = registered.body.value("sessionToken", "");
    }
    std::uint16_t Port() const { return server_.Port(); }
    std::filesystem::path File() const { return folder_.path / "backend.db"; }
    Reply Post(int value) const {
        return Request(Port(), "POST", "/v1/statistics",
                       R"({"statistics":[{"name":"rating","value":)" + std::to_string(value) + "}]}", token_);
    }
    // Reads the first entry, so a value must have been posted before.
    int Top() const {
        const Reply board = Request(Port(), "GET", "/v1/leaderboard?statistic=rating", {}, token_);
        EXPECT_EQ(board.status, 200) << board.body;
        return board.body["entries"][0].value("value", 0);
    }

private:
    // The folder is made by Made() and not by a constructor, so the struct can still be filled
    // with just a path in braces.
    struct Folder {
        std::filesystem::path path;
        // Called while storage_ is being built, because the folder has to exist before the
        // database file can be opened in it.
        const std::filesystem::path& Made() const {
            std::filesystem::create_directories(path);
            return path;
        }
        ~Folder() { std::filesystem::remove_all(path); }
    };
    Folder folder_;  // first, so it goes last
    // Each of these three uses the one before it. Members are destroyed in reverse, so the server
    // goes first, then the service, then the storage.
    SqliteStorage storage_;
    Service service_;
    HttpServer server_;
    std::string token_;
};

// Another process's write transaction on the file, until released.
class WriteLockElsewhere {
public:
    explicit WriteLockElsewhere(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
        // write.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLockElsewhere() { Release(); }
    // Clearing db_ makes a second call do nothing, so a test may release early and leave the rest
    // to the destructor.
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Another process holding the SQLite file's write lock: a post waits a bounded time and
// then hears that the database is busy, boards can still be read meanwhile, and once the
// lock is gone posts land again.
TEST(SqliteBoards, AWriteLockHeldElsewhereGivesABusyAnswerNotAHang) {
    // A wait of 50 milliseconds keeps the refusal quick.
    const SqliteServer backend("busy", std::chrono::milliseconds(50), 2);
    ASSERT_EQ(backend.Post(1).status, 200);
    WriteLockElsewhere lock(backend.File());
    const Reply busy = backend.Post(2);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body.value("error", ""), "StorageBusy");
    EXPECT_EQ(busy.retryAfter, "1");
    // The board still shows 1: it can be read under the lock, and the refused 2 was not stored.
    EXPECT_EQ(backend.Top(), 1);
    lock.Release();
    EXPECT_EQ(backend.Post(3).status, 200);
    EXPECT_EQ(backend.Top(), 3);
}

// A post waiting for its commit must not hold up the other connections of its event loop:
// here one loop serves both, and the commit waits for a lock held elsewhere.
TEST(SqliteBoards, AWaitingPostLeavesItsLoopServing) {
    // Twenty seconds is far longer than the test needs, so the post is still waiting, not refused
    // as busy, when the checks are made.
    const SqliteServer backend("loop", std::chrono::seconds(20), 1);
    WriteLockElsewhere lock(backend.File());
    // Request blocks until its answer comes, so the post needs a thread of its own; launch::async
    // makes it start now rather than at get().
    auto posted = std::async(std::launch::async, [&] { return backend.Post(7); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the post is at the lock by now
    EXPECT_EQ(Request(backend.Port(), "GET", "/health").status, 200);
    // A wait of zero seconds only asks whether the answer is there yet.
    EXPECT_EQ(posted.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the post was answered with the lock still held";
    lock.Release();
    EXPECT_EQ(posted.get().status, 200);
    EXPECT_EQ(backend.Top(), 7);
}

// Files are made with small pages; a file made earlier with larger ones keeps them, and its
// log limits follow its own page size, so posts and boards work on both.
TEST(SqliteBoards, FilesOfEitherPageSizeServe) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("pages-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    // Opens the file with a plain connection and returns 0 if no page size could be read, which
    // matches neither expected size.
    const auto pageSizeOf = [](const std::filesystem::path& file) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr);
        const int size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return size;
    };
    const auto older = folder / "older.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(older.c_str(), &db), SQLITE_OK);
        // The order matters: SQLite takes a page size for a new file only before anything is
        // written to it and before it goes into WAL mode. Creating the table then fixes it at
        // 4096.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size = 4096; PRAGMA journal_mode = WAL; CREATE TABLE t (x)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    for (const auto& [file, pageSize] : {std::pair{folder / "new.db", 1024}, std::pair{older, 4096}}) {
        {
            // The storage lives in an inner scope so that it has closed the file before the page
            // size is read.
            SqliteStorage storage(file);
            ASSERT_TRUE(storage.CreateAccount("p1", "p1@auto.example", "x", "DE", 1));
            const std::vector<StatisticsPost> posts = {{"p1", {{"rating", 42}}, 2}};
            // One post, so one result, and a null one means that it was stored.
            ASSERT_EQ(storage.SetStatisticsOfMany(posts), std::vector<std::exception_ptr>{nullptr});
            const auto board = storage.Board("rating", 0, 10);
            ASSERT_EQ(board.size(), 1u);
            EXPECT_EQ(board[0].value, 42);
        }
        EXPECT_EQ(pageSizeOf(file), pageSize) << file;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorna::server::test
