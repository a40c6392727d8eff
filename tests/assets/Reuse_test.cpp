// A kept file must match what a run would write now: a stale key shows an old picture.
#include "Reuse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReuseFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vorna_reuse_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "images");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& path) { std::ofstream(dir / path) << "pixels"; }
    fs::path dir;
};

TEST_F(ReuseFolder, KeepsOnlyFilesMadeFromTheSameKeyThatStillExist) {
    {
        gen::Reuse r(dir.string());
        Write("images/a.webp");
        Write("images/b.webp");
        r.Made("images/a.webp", 0xA);
        r.Made("images/b.webp", 0xB);
        r.Made("images/gone.webp", 0xC);  // recorded, then deleted by hand
        ASSERT_TRUE(r.Save());
    }
    gen::Reuse again(dir.string());
    EXPECT_TRUE(again.Fresh("images/a.webp", 0xA));
    EXPECT_FALSE(again.Fresh("images/a.webp", 0xB)) << "another key: inputs or generator changed";
    EXPECT_FALSE(again.Fresh("images/gone.webp", 0xC)) << "the file is missing";
    EXPECT_FALSE(again.Fresh("images/new.webp", 0xA)) << "never made";
}

TEST_F(ReuseFolder, ARunThatStopsHalfWayLeavesNoKeyForWhatItWasRewriting) {
    Write("images/a.webp");
    {
        gen::Reuse r(dir.string());
        r.Made("images/a.webp", 0xA);
        ASSERT_TRUE(r.Save());
    }
    {
        // The next run, with other inputs, forgets the key before it rewrites the file and
        // is stopped before it records the new one.
        gen::Reuse r(dir.string());
        r.Forget("images/a.webp");
        ASSERT_TRUE(r.Save());
        Write("images/a.webp");
    }
    gen::Reuse after(dir.string());
    EXPECT_FALSE(after.Fresh("images/a.webp", 0xA));
}

TEST_F(ReuseFolder, PathsWithSpacesAndAMissingOrDamagedRecordAreHandled) {
    EXPECT_FALSE(gen::Reuse(dir.string()).Fresh("images/a.webp", 0)) << "no record yet";
    std::ofstream(dir / ".made-from") << "not hex at all\nzz\n";
    Write("images/a b.webp");
    gen::Reuse r(dir.string());
    EXPECT_FALSE(r.Fresh("images/a b.webp", 0));
    r.Made("images/a b.webp", 0x1234);
    ASSERT_TRUE(r.Save());
    EXPECT_TRUE(gen::Reuse(dir.string()).Fresh("images/a b.webp", 0x1234));
}

}  // namespace
