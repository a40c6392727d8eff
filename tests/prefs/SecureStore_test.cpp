/*
 * Checks a store of named secrets against the real file system: values are written, the store is
 * opened again, and the file's contents, permissions and leftovers are examined. The fixture gives
 * a test its own folder path and an empty log, so the test begins with no folder and either opens
 * a store or writes the file by hand. Expected successes go through one helper that fails with the
 * store's message, and expected refusals go through another that returns the message for
 * inspection. Recognisable secret texts let the tests search errors and log entries for leaks.
 */
#include "engine/prefs/SecureStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates runs that happen at the same time, and the test name separates
        // tests within one run. The folder is removed but not created, so the store has to create
        // it.
        folder_ = fs::path(::testing::TempDir()) / ("vorna-secure-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder_);
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A null store is only an EXPECT failure here, because ASSERT macros need a function returning
    // void. Callers therefore check the pointer themselves before using it.
    std::unique_ptr<SecureStore> Open() {
        std::string error;
        auto store = SecureStore::Open(folder_, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::string Refusal() {
        std::string error;
        EXPECT_EQ(SecureStore::Open(folder_, &error), nullptr);
        return error;
    }
    fs::path File() const { return folder_ / "secrets"; }
    // Masking with 0777 drops the file type bits, so the result compares directly with values such
    // as 0600.
    unsigned Mode(const fs::path& path) const {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 0777;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        return names;
    }
    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the mode changes. Owner-only permissions make sure a refusal comes from the content and not
    // from the file mode.
    void WriteFile(std::string_view content) {
        fs::create_directories(folder_);
        std::ofstream(File(), std::ios::binary) << content;
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    }

    fs::path folder_;
};

// The umask belongs to the whole process, so it is restored in the destructor, which also runs
// when an ASSERT leaves the test early.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

TEST_F(SecureStoreTest, SecretsSurviveReopenWhateverTheirBytes) {
    // Blanks, line breaks, percent signs, an empty name and an empty value all meet the characters
    // the file format itself uses. The last value gives its length of 5, since a plain literal
    // would end at the NUL and store just "a".
    const std::vector<std::pair<std::string, std::string>> secrets = {
        {"password", "hunter2"},
        {"with blanks", "a b\tc\r\nd%41e=f %"},
        {"unicode", "пароль-パスワード-\xF0\x9F\x94\x91"},
        {"", "under an empty name"},
        {"empty", ""},
        {"nul", std::string("a\0b\x7f\x01", 5)},
    };
    {
        // The inner scopes destroy each store before the next one opens, so later reads must come
        // from the file.
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Get("password"), std::nullopt);
        EXPECT_FALSE(fs::exists(File())) << "no file before the first secret";
        ASSERT_TRUE(store->Set("password", "first"));
        for (const auto& [name, value] : secrets) ASSERT_TRUE(store->Set(name, value));
        EXPECT_EQ(store->Get("password"), "hunter2");
    }
    {
        auto store = Open();
        ASSERT_TRUE(store);
        for (const auto& [name, value] : secrets) EXPECT_EQ(store->Get(name), value) << name;
        EXPECT_TRUE(store->Erase("password"));
        // Erasing a name that was never stored counts as success.
        EXPECT_TRUE(store->Erase("never set"));
        EXPECT_EQ(store->Get("password"), std::nullopt);
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("password"), std::nullopt);
    EXPECT_EQ(store->Get("unicode"), secrets[2].second);
}

TEST_F(SecureStoreTest, FileIsOwnerOnlyWhateverTheUmask) {
    // A mask of 0 removes nothing, so the store must ask for narrow permissions itself. A mask of
    // 0277 also takes the owner's write bit: 0600 would become 0400, yet the file must still end
    // up as 0600.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove_all(folder_);
        {
            UmaskGuard guard(mask);
            auto store = Open();
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->Set("password", "one"));
            // The second write replaces an existing file, a different path from creating the first
            // one.
            ASSERT_TRUE(store->Set("password", "two"));
        }
        EXPECT_EQ(Mode(File()), 0600u);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"secrets"}) << "no temporary file left behind";
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Get("password"), "two");
    }
}

TEST_F(SecureStoreTest, RefusesAFileOthersCanReach) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Set("password", "Sup3rSecret"));
    }
    // Each mode gives group or others at least one bit; 0620 grants only writing, which must be
    // refused as well.
    for (const unsigned mode : {0640u, 0604u, 0660u, 0620u, 0644u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(File().c_str(), mode), 0);
        const std::string error = Refusal();
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_NE(error.find("group or others"), std::string::npos) << error;
        EXPECT_EQ(error.find("Sup3rSecret"), std::string::npos);
    }
    // With the mode back at 0600 the same file opens, which shows that the refusals left its
    // content alone.
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("password"), "Sup3rSecret");
}

TEST_F(SecureStoreTest, RefusesAFileOfAnotherUser) {
    WriteFile("vorna secrets 1\npassword x\n");
    // The chown is tried only as root. User 12345 just has to differ from the one running the
    // test, and a group of -1 leaves the group unchanged.
    if (::geteuid() != 0 || ::chown(File().c_str(), 12345, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "needs root to give the file away";
    EXPECT_NE(Refusal().find("another user"), std::string::npos);
}

TEST_F(SecureStoreTest, RefusesADamagedFileWithoutShowingIt) {
    // Each case breaks one rule of the format: a header line, a blank between name and value, two
    // hex digits after a percent sign, and a newline at the end. An existing but empty file is
    // refused, although a missing one is a normal first start.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"foreign", "password=Sup3rSecret\n"},
        {"no separator", "vorna secrets 1\nSup3rSecret\n"},
        {"bad escape", "vorna secrets 1\npassword Sup3rSecret%G1\n"},
        {"cut escape", "vorna secrets 1\npassword Sup3rSecret%4\n"},
        {"cut line", "vorna secrets 1\npassword Sup3rSecret"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        WriteFile(content);
        const std::string error = Refusal();
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_EQ(error.find("Sup3rSecret"), std::string::npos) << error;
    }
}

TEST_F(SecureStoreTest, FailedWriteKeepsTheOldValueAndLogsNoSecret) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Set("password", "0ldSecret"));
    fs::remove_all(folder_);  // nowhere left to write

    // A failed write must leave memory as it was, so that a caller who sees false can still read
    // the old value.
    EXPECT_FALSE(store->Set("password", "N3wSecret"));
    EXPECT_FALSE(store->Erase("password"));
    EXPECT_EQ(store->Get("password"), "0ldSecret");
    EXPECT_TRUE(Log::Contains(File().string()));
    for (const auto& entry : Log::Entries()) {
        EXPECT_EQ(entry.text.find("N3wSecret"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("0ldSecret"), std::string::npos) << entry.text;
    }
}

TEST_F(SecureStoreTest, TemporaryCopiesOfDeadWritersAreRemoved) {
    // The child exits at once and is reaped by waitpid, which leaves an id with no running process
    // behind it. Using _exit keeps the child from running the test program's exit handlers.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);

    fs::create_directories(folder_);
    const fs::path stale = folder_ / (".secrets-" + std::to_string(dead) + ".tmp");
    // The parent process is certainly another process than this one and is still running, so its
    // id stands for a writer at work.
    const fs::path alive = folder_ / (".secrets-" + std::to_string(::getppid()) + ".tmp");
    std::ofstream(stale) << "vorna secrets 1\npassword leftover\n";
    std::ofstream(alive) << "vorna secrets 1\npassword in-flight\n";

    ASSERT_TRUE(Open());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(alive)) << "a running writer's file is not ours to remove";
}

}  // namespace
}  // namespace vorna
