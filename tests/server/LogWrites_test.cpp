// The storage's log writes are held until a transaction ends: what another connection, on
// SQLite's own file layer as another process or tool would be, reads after each commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ServerHarness.h"
#include "server/SqliteStorage.h"

namespace vorna::server::test {
namespace {

class PlainReader {
public:
    explicit PlainReader(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~PlainReader() { sqlite3_close(db_); }
    std::string Text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(statement, 0);
            text = value ? reinterpret_cast<const char*>(value) : "";
        }
        sqlite3_finalize(statement);
        return text;
    }
    // Empties the log, so the storage's next write starts it again at the top. A checkpoint
    // of the storage's own may be under way: that is not waited for, so it is tried again.
    void EmptyLog() {
        int rc = SQLITE_BUSY;
        for (int attempt = 0; attempt < 500 && rc == SQLITE_BUSY; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteLogWrites, EachCommitIsInTheFileForOtherReaders) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("log-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    const auto file = folder / "backend.db";
    {
        SqliteStorage storage(file);
        ASSERT_TRUE(storage.CreateAccount("p1", "p1@auto.example", "x", "DE", 1));
        PlainReader reader(file);
        for (int i = 1; i <= 60; ++i) {
            const std::vector<StatisticsPost> posts = {{"p1", {{"rating", i}}, i}};
            ASSERT_EQ(storage.SetStatisticsOfMany(posts), std::vector<std::exception_ptr>{nullptr});
            ASSERT_EQ(reader.Text("SELECT value FROM statistics WHERE player_id = 'p1'"), std::to_string(i));
            if (i % 20 == 0) {
                // A transaction of more pages than are held at once, then the log from the top.
                const std::string large(3 << 20, static_cast<char>('a' + i / 20));
                storage.SetUserData("p1", {{"save", large}}, false);
                ASSERT_EQ(reader.Text("SELECT length(value) || substr(value, 1, 1) FROM user_data"),
                          std::to_string(large.size()) + large.substr(0, 1));
                reader.EmptyLog();
            }
        }
        EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");
    }
    {
        SqliteStorage again(file);
        const auto board = again.Board("rating", 0, 1);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0].value, 60);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorna::server::test
