// The page cache that skips needless truncations must still drop every page past the limit.
#include "server/PageCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <initializer_list>

namespace vorna::server {
namespace {

// Taken before any test opens a database: afterwards SQLite takes no configuration. So
// every SQLite test in this program runs on it too.
sqlite3_pcache_methods2 gOurs{};
const bool gInstalled = InstallPageCache() && sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &gOurs) == SQLITE_OK;

class PageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gInstalled);
        ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
        cache_ = gOurs.xCreate(1024, 8, 1);
        ASSERT_NE(cache_, nullptr);
        gOurs.xCachesize(cache_, 1000);
    }
    void TearDown() override {
        if (cache_) gOurs.xDestroy(cache_);
    }
    void Make(std::initializer_list<unsigned> keys) {
        for (unsigned key : keys) {
            sqlite3_pcache_page* page = gOurs.xFetch(cache_, key, 2);
            ASSERT_NE(page, nullptr) << key;
            gOurs.xUnpin(cache_, page, 0);
        }
    }
    bool Has(unsigned key) {
        sqlite3_pcache_page* page = gOurs.xFetch(cache_, key, 0);
        if (page) gOurs.xUnpin(cache_, page, 0);
        return page != nullptr;
    }
    void Move(unsigned from, unsigned to) {
        sqlite3_pcache_page* page = gOurs.xFetch(cache_, from, 0);
        ASSERT_NE(page, nullptr) << from;
        gOurs.xRekey(cache_, page, from, to);
        gOurs.xUnpin(cache_, page, 0);
    }

    sqlite3_pcache* cache_ = nullptr;
};

TEST_F(PageCacheTest, EveryPagePastTheLimitGoesWhateverWayItGotThere) {
    Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    gOurs.xTruncate(cache_, 11);  // the file's length after a commit
    EXPECT_TRUE(Has(10));

    // New pages past the end, as a transaction that grew the file and was rolled back.
    Make({11, 12});
    gOurs.xTruncate(cache_, 11);
    EXPECT_FALSE(Has(11));
    EXPECT_FALSE(Has(12));
    EXPECT_TRUE(Has(10));

    // A rebalance's detour through a far number, back inside the file: nothing to drop.
    Move(6, 1048577);
    Move(1048577, 6);
    gOurs.xTruncate(cache_, 11);
    EXPECT_TRUE(Has(6));
    EXPECT_FALSE(Has(1048577));

    // A page moved past the end: it stays when the file grew to hold it, else it goes.
    Move(5, 12);
    gOurs.xTruncate(cache_, 13);
    EXPECT_TRUE(Has(12));
    Move(4, 14);
    gOurs.xTruncate(cache_, 13);
    EXPECT_FALSE(Has(14));

    // A shorter file than at the last truncation.
    gOurs.xTruncate(cache_, 4);
    EXPECT_TRUE(Has(3));
    EXPECT_FALSE(Has(6));
    EXPECT_FALSE(Has(12));
}

TEST_F(PageCacheTest, TooManyNewPagesToFollowArePassedOn) {
    Make({1, 2});
    gOurs.xTruncate(cache_, 3);
    for (unsigned key = 3; key < 600; ++key) Make({key});
    gOurs.xTruncate(cache_, 3);
    EXPECT_TRUE(Has(2));
    EXPECT_FALSE(Has(3));
    EXPECT_FALSE(Has(599));
}

}  // namespace
}  // namespace vorna::server
