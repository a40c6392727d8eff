/*
 * Checks that the SQLite-backed preference store keeps what it was given, and that it refuses a
 * file it cannot read without changing it. Most tests write through one store, destroy it and open
 * a second on the same folder, so the values compared come from the file and not from memory.
 * Others damage the file, lock it or add odd rows through a separate SQLite connection first. The
 * last two fork a child that writes without pause, kill it, and compare the file with what the
 * child had reported through a pipe.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

namespace vorna {
namespace {

namespace fs = std::filesystem;
using Int = std::int32_t;

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name make the folder unique, so tests running side by side do not
        // share a file. Removing it first clears what an earlier run with the same id may have
        // left.
        folder_ = fs::path(::testing::TempDir()) / ("vorna-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A failed open is recorded here with its message and returns null, so callers assert on the
    // pointer before using it.
    std::unique_ptr<PrefStore> Open(const fs::path& folder) {
        std::string error;
        auto store = PrefStore::Open(folder, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::unique_ptr<PrefStore> Open() { return Open(folder_); }
    // Must match the name the store gives its file, since the tests damage, lock and measure that
    // file directly.
    fs::path File() const { return folder_ / "prefs.sqlite3"; }

    fs::path folder_;
};

TEST_F(PrefStoreTest, ValuesSurviveReopenExactly) {
    // The awkward cases: both ends of the 32-bit range, a text of digits that must stay text, a
    // zero byte inside a text (hence its explicit length of 3), keys outside ASCII and the empty
    // key.
    const std::map<std::string, PrefValue> values = {
        {"Money", Int{24}},
        {"Max", std::numeric_limits<Int>::max()},
        {"Min", std::numeric_limits<Int>::min()},
        {"Zero", Int{0}},
        {"MinusOne", Int{-1}},
        {"PlayerName", std::string("PLAYER1234")},
        {"Empty", std::string()},
        {"LooksLikeInt", std::string("42")},
        {"Russian", std::string("Привет, водитель")},
        {"Japanese", std::string("車のクイズ")},
        {"Emoji", std::string("\xF0\x9F\x9A\x97\xF0\x9F\x92\xA8")},
        {"WithNul", std::string("a\0b", 3)},
        {"Ключ", std::string("a key that is not ASCII")},
        {"", std::string("empty key")},
    };
    {
        auto store = Open();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : values) {
            if (const auto* i = std::get_if<Int>(&value))
                store->SetInt(key, *i);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        store->Save();
    }
    auto store = Open();
    ASSERT_TRUE(store);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->Get(key), value);
        // The absent values 7 and "absent" occur nowhere in the table, so a read that wrongly
        // falls back to them cannot pass.
        if (const auto* i = std::get_if<Int>(&value))
            EXPECT_EQ(store->GetInt(key, 7), *i);
        else
            EXPECT_EQ(store->GetString(key, "absent"), std::get<std::string>(value));
    }
    const auto all = store->All();
    // The map is sorted by the bytes of its keys, so this also demands that order from All, with
    // the empty key first.
    EXPECT_EQ(all, (std::vector<std::pair<std::string, PrefValue>>(values.begin(), values.end())));
}

TEST_F(PrefStoreTest, AGroupOfIntegersIsWrittenTogetherAndReplacesOldValues) {
    {
        auto store = Open();
        // The key starts out as a text, so the group has to replace the type as well as the value.
        store->SetString("Money", "not a number");
        store->SetInts({{"Money", 150}, {"unlockCar_0", 1}});
        EXPECT_EQ(store->GetInt("Money"), 150);
        EXPECT_EQ(store->GetInt("unlockCar_0"), 1);
        // An empty group is allowed and must add or remove nothing; the count of two after
        // reopening shows that.
        store->SetInts({});
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Money"), 150);
    EXPECT_EQ(store->GetInt("unlockCar_0"), 1);
    EXPECT_EQ(store->All().size(), 2u);
}

TEST_F(PrefStoreTest, AbsentAndOtherTypeReadAsTheAbsentValue) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Missing"), 0);
        EXPECT_EQ(store->GetInt("CurrentLevel", 1), 1);
        EXPECT_EQ(store->GetString("Missing"), "");
        EXPECT_EQ(store->GetString("Missing", "fallback"), "fallback");
        EXPECT_FALSE(store->HasKey("Missing"));
        EXPECT_EQ(store->Get("Missing"), std::nullopt);

        // These writes are read back below under the wrong type. The text "7" is not turned into a
        // number: asking for an int gives the absent value -5.
        store->SetString("Level", "7");
        store->SetInt("Name", 3);
        store->SetInt("Switch", 5);
        // Writing the other type replaces the entry, so after reopening the old 5 must not show
        // through.
        store->SetString("Switch", "now a text");
        store->SetString("Cleared", std::string_view());  // a null view is still an empty text
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", -5), -5);
    EXPECT_EQ(store->GetString("Name", "none"), "none");
    EXPECT_EQ(store->GetInt("Name", -5), 3);
    EXPECT_EQ(store->GetInt("Switch", -5), -5);
    EXPECT_EQ(store->GetString("Switch"), "now a text");
    EXPECT_TRUE(store->HasKey("Cleared"));
    EXPECT_EQ(store->GetString("Cleared", "absent"), "");
}

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("Money", 1);
        store->SetInt("money", 2);
        // No key has this exact spelling, so deleting it must leave both others alone.
        store->DeleteKey("MONEY");
        EXPECT_FALSE(store->HasKey("MONEY"));
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("Money"), 1);
    EXPECT_EQ(store->GetInt("money"), 2);
    store->DeleteKey("money");
    EXPECT_EQ(store->GetInt("Money"), 1);
    EXPECT_FALSE(store->HasKey("money"));
}

TEST_F(PrefStoreTest, DeleteAndDeleteAllAreDurable) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("A", 1);
        store->SetString("B", "b");
        store->SetInt("C", 3);
        // Save is not called in this test, so each change has to reach the file without it.
        store->DeleteKey("B");
        // Deleting a key that does not exist is allowed and does nothing.
        store->DeleteKey("NeverWritten");
    }
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, PrefValue>>{{"A", Int{1}}, {"C", Int{3}}}));
        store->DeleteAll();
        EXPECT_TRUE(store->All().empty());
        EXPECT_FALSE(store->HasKey("A"));
    }
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->All().empty());
        store->SetInt("A", 9);  // the store is still usable after a wipe
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("A"), 9);
}

TEST_F(PrefStoreTest, DamagedOrUnreadableFileIsRefusedAndLeftAlone) {
    const std::string random = [] {
        std::string bytes(8192, '\0');
        std::uint32_t x = 12345;
        // A fixed-seed generator gives the same bytes on each run, so a failure can be repeated.
        // The top byte of each step is taken because the low bits of such a generator follow short
        // cycles.
        for (auto& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        return bytes;
    }();
    // The length of 16 takes in the zero byte that ends SQLite's file signature. With the filler
    // it makes 4096 bytes, so the file is recognised at first and fails only when read further.
    std::string fakeHeader("SQLite format 3\0", 16);
    fakeHeader += std::string(4080, '\x7f');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"text", "Money=24\nCurrentLevel=3\n"},
        {"random bytes", random},
        {"right magic, garbage after", fakeHeader},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Wiping the folder keeps journal files of one case from influencing the next.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The stream is a temporary, so it is closed, and the content written out, before the
        // store opens the file.
        std::ofstream(File(), std::ios::binary) << content;

        std::string error;
        // Starts as None, so the later check shows that the failed open set the reason itself.
        PrefStore::Failure failure = PrefStore::Failure::None;
        EXPECT_EQ(PrefStore::Open(folder_, &error, &failure), nullptr);
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_EQ(failure, PrefStore::Failure::Damaged) << error;

        std::ifstream in(File(), std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after, content) << "the caller decides what to do with a damaged store";
    }

    // A folder where the file should be is no damaged store: nothing to set aside.
    fs::remove_all(folder_);
    // Creates a folder under the file's own name, which SQLite cannot open as a database.
    fs::create_directories(File());
    std::string error;
    PrefStore::Failure failure = PrefStore::Failure::None;
    EXPECT_EQ(PrefStore::Open(folder_, &error, &failure), nullptr);
    EXPECT_NE(error.find(File().string()), std::string::npos) << error;
    EXPECT_EQ(failure, PrefStore::Failure::Unavailable) << error;
}

TEST_F(PrefStoreTest, TruncatedFileIsRefused) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        // 400 texts of 200 characters are 80000 bytes, well above the 40000 asserted below, so
        // half the file still holds many pages.
        for (int i = 0; i < 400; ++i) store->SetString("Key" + std::to_string(i), std::string(200, 'x'));
    }
    const auto size = fs::file_size(File());
    ASSERT_GT(size, 40000u);
    // The start of the file stays intact, and only the pages in the second half are gone. The
    // damage therefore does not show in the signature.
    fs::resize_file(File(), size / 2);
    std::string error;
    PrefStore::Failure failure = PrefStore::Failure::None;
    EXPECT_EQ(PrefStore::Open(folder_, &error, &failure), nullptr);
    EXPECT_NE(error.find(File().string()), std::string::npos) << error;
    EXPECT_EQ(failure, PrefStore::Failure::Damaged) << error;
}

// Another program's connection that holds the whole file locked until it is dropped.
class ForeignLock {
public:
    // The file must already contain the prefs table, because the transaction writes a row to it.
    // The statements stop at the first that fails, and ok() then stays false, so tests check it
    // before relying on the lock.
    explicit ForeignLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // Exclusive locking keeps the lock after the transaction until the connection closes.
        ok_ = Exec("PRAGMA locking_mode=EXCLUSIVE") && Exec("BEGIN EXCLUSIVE") &&
              Exec("INSERT OR REPLACE INTO prefs (key, int, text) VALUES ('Tool', 1, NULL)") && Exec("COMMIT");
    }
    // Closing the connection is what releases the lock, so the life of the object is the life of
    // the lock.
    ~ForeignLock() { sqlite3_close(db_); }
    bool ok() const { return ok_; }
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

TEST_F(PrefStoreTest, ALockHeldElsewhereIsWaitedForAndNeverCountsAsDamage) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("Money", 240);
    }
    {
        ForeignLock lock(File());
        ASSERT_TRUE(lock.ok());
        std::string error;
        PrefStore::Failure failure = PrefStore::Failure::None;
        // The last argument limits the wait. This lock is held for the whole block, so the limit
        // runs out, and the reason must be Unavailable: a busy file reported as damaged could be
        // set aside with good data in it.
        EXPECT_EQ(PrefStore::Open(folder_, &error, &failure, 200), nullptr);
        EXPECT_EQ(failure, PrefStore::Failure::Unavailable) << error;
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
    }
    // Released while the store waits: it opens with everything in it.
    auto lock = std::make_unique<ForeignLock>(File());
    ASSERT_TRUE(lock->ok());
    // The thread drops the lock after 300 ms, when the open below should already be waiting. It
    // uses the pointer by reference, so this thread leaves that alone until the join.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.reset();
    });
    std::string error;
    auto store = PrefStore::Open(folder_, &error, nullptr, 20000);
    // Joined before the assertion, because a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the whole process.
    release.join();
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Money"), 240);
    // This row was written by the locking connection, so the store reads what others committed,
    // not only its own values.
    EXPECT_EQ(store->GetInt("Tool"), 1);
}

TEST_F(PrefStoreTest, RowsBreakingTheTableRulesAreSkippedAndTheRestKept) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("Money", 77);
        store->SetString("PlayerName", "PLAYER1");
    }
    {
        // What an outside tool can leave behind: rows the table's checks would refuse,
        // and a trigger that makes one key's writes fail.
        ForeignLock tool(File());
        ASSERT_TRUE(tool.ok());
        // Holds for this connection only. Without it the table's own checks would refuse the two
        // rows that follow.
        ASSERT_TRUE(tool.Exec("PRAGMA ignore_check_constraints=ON"));
        // Far above 2147483647, the largest value a 32-bit int can hold. The next row has neither
        // a number nor a text.
        ASSERT_TRUE(tool.Exec("INSERT INTO prefs (key, int, text) VALUES ('Huge', 99999999999, NULL)"));
        ASSERT_TRUE(tool.Exec("INSERT INTO prefs (key, int, text) VALUES ('Neither', NULL, NULL)"));
        ASSERT_TRUE(
            tool.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Blocked' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    std::string error;
    PrefStore::Failure failure = PrefStore::Failure::None;
    // Opened only after the tool's block has ended, since the tool keeps the file locked while it
    // lives.
    auto store = PrefStore::Open(folder_, &error, &failure);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Money"), 77);
    EXPECT_EQ(store->GetString("PlayerName"), "PLAYER1");
    EXPECT_FALSE(store->HasKey("Huge"));
    EXPECT_FALSE(store->HasKey("Neither"));
    // A write the file refuses is reported and kept for the session; the store goes on.
    store->SetInt("Blocked", 1);
    store->SetInt("Money", 78);
    EXPECT_EQ(store->GetInt("Blocked"), 1);
    // The old store is dropped first, so the next one can know only what is in the file: Money at
    // 78, written after the refusal, and no Blocked.
    store.reset();
    store = PrefStore::Open(folder_, &error, &failure);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Money"), 78);
    EXPECT_FALSE(store->HasKey("Blocked"));
}

TEST_F(PrefStoreTest, SettingAsideMovesTheFileWithItsJournalsOrNothing) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        // Unsaved and still open, so the value may lie in the journal only. Moving the main file
        // alone could then lose it.
        store->SetInt("Money", 5);
        // Still open: the journal files exist while we move them.
        const fs::path aside = folder_ / "aside.sqlite3";
        std::string error;
        ASSERT_TRUE(PrefStore::SetAside(folder_, aside, &error)) << error;
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_FALSE(fs::exists(File().string() + "-wal"));
    }
    // A place that cannot take it (a folder with something in it): false, nothing moved.
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("Money", 6);
    }
    const fs::path blocked = folder_ / "blocked";
    // A folder with something in it cannot be replaced by a file, so the move has to fail.
    fs::create_directories(blocked / "inside");
    std::string error;
    EXPECT_FALSE(PrefStore::SetAside(folder_, blocked, &error));
    EXPECT_NE(error.find(blocked.string()), std::string::npos) << error;
    auto store = Open();
    ASSERT_TRUE(store);
    // The value written before the failed attempt is still found under the normal name, so the
    // store was left in place.
    EXPECT_EQ(store->GetInt("Money"), 6);
}

// Reads one int the child reported; false once the child is gone.
bool ReadReport(int fd, Int& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t have = 0;
    while (have < sizeof value) {
        // A pipe may hand over fewer bytes than asked for, so the loop collects a whole int. Zero
        // means the writing end is closed and a negative result is an error. A false return may
        // leave value half overwritten, so callers copy it only after true.
        const ssize_t n = ::read(fd, out + have, sizeof value - have);
        if (n <= 0) return false;
        have += static_cast<std::size_t>(n);
    }
    return true;
}

// The child writes Money = first, first+1, ... and reports each value once SetInt returned.
pid_t StartBurst(const fs::path& folder, Int first, int reportFd) {
    const pid_t pid = ::fork();
    // The parent returns here, also with -1 when the fork failed, which callers check. The child
    // goes on and never returns from this function.
    if (pid != 0) return pid;
    std::string error;
    auto store = PrefStore::Open(folder, &error);
    // Leaves without running the exit handlers and flushing the buffers copied from the test
    // process. The codes 3 and 4 tell a failed open from a failed report.
    if (!store) ::_exit(3);
    for (Int i = first;; ++i) {
        store->SetInt("Money", i);
        // Written after Money and before the report. Receipt can therefore lag one behind Money
        // but not run ahead, and a reported number is in both.
        store->SetString("Receipt", std::to_string(i));
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
    }
}

void KillAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so the child closes nothing and runs no destructors. Waiting for
    // it makes sure it is gone before the file is opened again.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;
}

TEST_F(PrefStoreTest, KillDuringBurstKeepsEveryReportedWrite) {
    Int last = 0;  // the value the store must hold at least
    for (const int killAfter : {0, 1, 5, 40, 150, 3}) {
        SCOPED_TRACE("kill after " + std::to_string(killAfter) + " reported writes");
        // After the fork the parent closes its copy of the writing end. Otherwise the pipe would
        // stay open once the child is dead, and reading the remaining reports would block for
        // good.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The folder is kept between rounds, so each child continues one above the value the last
        // round left behind.
        const pid_t pid = StartBurst(folder_, last + 1, pipeFds[1]);
        ASSERT_GT(pid, 0);
        ::close(pipeFds[1]);

        Int reported = last;
        Int value = 0;
        // The count is tested before reading, so 0 kills the child at once, possibly before it has
        // created the file.
        for (int n = 0; n < killAfter && ReadReport(pipeFds[0], value); ++n) reported = value;
        KillAndReap(pid);
        while (ReadReport(pipeFds[0], value)) reported = value;  // sent before it died
        ::close(pipeFds[0]);

        auto store = Open();
        ASSERT_TRUE(store);
        // Falls back to the last known value, as in the first round the child can die before Money
        // was ever written.
        const Int money = store->GetInt("Money", last);
        // At most one write can have landed without being reported.
        EXPECT_GE(money, reported);
        EXPECT_LE(money, reported + 1);
        // Without any report there may be no receipt yet. If the child reported 40 and died
        // between its next two writes, Money is 41 and Receipt 40, which both limits allow.
        if (reported > 0) {
            const Int receipt = std::stoi(store->GetString("Receipt", "0"));
            EXPECT_GE(receipt, reported);
            EXPECT_LE(receipt, money);
        }
        last = money;
    }
    // The rounds wait for 0 + 1 + 5 + 40 + 150 + 3 = 199 reports in all, and values carry on from
    // round to round, so the result must be well past 150.
    EXPECT_GT(last, 150);
}

TEST_F(PrefStoreTest, KillWhileCreatingNeverLeavesAStoreThatCannotOpen) {
    // 25 delays, 250 us apart, aim the kill at different moments of starting up, from before the
    // folder exists to after the first writes.
    for (int delayUs = 0; delayUs <= 6000; delayUs += 250) {
        SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
        // A folder of its own for each delay, so each child has to create its store from nothing.
        const fs::path folder = folder_ / std::to_string(delayUs);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = StartBurst(folder, 1, pipeFds[1]);
        ASSERT_GT(pid, 0);
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        KillAndReap(pid);
        Int reported = 0;
        Int value = 0;
        while (ReadReport(pipeFds[0], value)) reported = value;
        ::close(pipeFds[0]);

        auto store = Open(folder);
        ASSERT_TRUE(store);
        // With nothing reported, 0 is also what an absent key reads as, so an early kill passes as
        // long as the store opens.
        EXPECT_GE(store->GetInt("Money"), reported);
    }
}

}  // namespace
}  // namespace vorna
