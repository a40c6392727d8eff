// The car tables: loading into the shared row lists, the instance rule and the lookups.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "state/Params.h"
#include "tables/CsvHpManager.h"
#include "tables/CsvManager.h"
#include "tables/CsvModelsManager.h"

namespace vorna {
namespace {

// Builds a resource that counts as present, the input for nearly all tests here. Text goes either
// straight into LoadCsv or into a component's field, to be loaded when its scene is installed in a
// World. The rows land in a static list per table class, which the static lookups read without
// needing an object. That list outlives components and scenes, so each test loads its own rows
// before looking anything up.
TextAsset Resource(std::string text, std::string path = "tables/test") {
    return TextAsset{std::move(path), std::move(text), true};
}

TEST(CsvTables, HeaderOnlyLoadsNothingAndIsLoaded) {
    CsvHpManager t;
    t.LoadCsv(Resource("id,name,year,hp,brand\n"));
    // A header alone still counts as loaded; zero rows does not mean the load failed.
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_EQ(t.NumRows(), 0);
    EXPECT_EQ(t.GetAt(0), nullptr);
}

TEST(CsvTables, LookupsKeepFileOrderAndTheFirstMatch) {
    CsvHpManager t;
    // The first record has a sixth value for five columns and loads all the same; only too few
    // values make a record drop out.
    t.LoadCsv(Resource("id,name,year,hp,brand\n1,A,1990,100,BMW,extra\n2,B,1991,200,AUDI\n1,C,1992,300,BMW\n"));
    ASSERT_EQ(t.NumRows(), 3);
    EXPECT_EQ(CsvHpManager::Find_id("1")->name, "A");
    const auto both = CsvHpManager::FindAll_id("1");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->name, "A");
    EXPECT_EQ(both[1]->name, "C");
    EXPECT_EQ(CsvHpManager::FindAll_brand("BMW").size(), 2u);
    EXPECT_EQ(CsvHpManager::Find_id("01"), nullptr);  // whole-text comparison
    EXPECT_EQ(CsvHpManager::Find_brand("bmw"), nullptr);
    EXPECT_TRUE(CsvHpManager::FindAll_name("Z").empty());
    // Compares addresses: the object hands out the static list itself, not a copy.
    EXPECT_EQ(&t.GetRowList(), &CsvHpManager::rowList);
    EXPECT_EQ(t.GetAt(2)->hp, "300");
    EXPECT_EQ(t.GetAt(3), nullptr);
    EXPECT_EQ(t.GetAt(-1), nullptr);
}

TEST(CsvTables, GeneralTableNeverFillsThePictureField) {
    CsvHpManager t;
    t.LoadCsv(Resource("id,name,year,hp,brand\n7,\"Name, with comma\",1990,100,USA\n"));
    ASSERT_EQ(t.NumRows(), 1);
    EXPECT_EQ(t.GetAt(0)->img, "");
    EXPECT_EQ(t.GetAt(0)->name, "Name, with comma");
}

TEST(CsvTables, ShortRecordIsSkippedAndLoggedWithItsLine) {
    Log::Clear();
    CsvModelsManager t;
    t.LoadCsv(Resource("id,name,year\n1,M3,1986\n2,M5\n\n3,M1,1978\n", "tables/models"));
    ASSERT_EQ(t.NumRows(), 2);
    EXPECT_EQ(t.GetAt(1)->id, "3");
    EXPECT_TRUE(Log::Contains("tables/models:3: record has 2 values, the table needs 3; skipped"));
    EXPECT_TRUE(Log::Contains("tables/models:4: record has 0 values"));
}

TEST(CsvTables, MissingResourceLoadsNothingAndSaysWhich) {
    Log::Clear();
    CsvModelsManager t;
    // The false flag marks the resource as absent; unlike a table with only a header, this one
    // does not count as loaded.
    t.LoadCsv(TextAsset{"tables/nothing", "", false});
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_EQ(t.NumRows(), 0);
    EXPECT_TRUE(Log::Contains("table resource tables/nothing is missing"));
}

TEST(CsvTables, ComparisonTableTakesTheLayoutOfTheModeAndReplacesItsRows) {
    World world;
    // The mode is set before the scene is installed, because the component picks its text by mode
    // while loading. Each call replaces the previous scene and destroys its component, so a
    // returned pointer is good only until the next call.
    auto make = [&](int mode) {
        Params::levelMode = mode;
        auto o = std::make_unique<GameObject>("Tables");
        auto* t = o->AddComponent<CsvManager>();
        t->Csv_1 = Resource("id,name,year,hp,brand,group\n1,P,1990,300,BMW,2\n");
        t->Csv_2 = Resource("id,name,year,time,group\n1,L,2000,712,3\n2,M,2001,705,3\n");
        t->Csv_4 = Resource("id,img,name,year,time,group\n1,17,A,2010,42,5\n");
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::move(o));
        world.InstallScene("Game", std::move(roots));
        return t;
    };
    make(2);
    ASSERT_EQ(CsvManager::rowList.size(), 2u);
    EXPECT_EQ(CsvManager::Find_id("1")->time, "712");
    // This layout has no hp column, so the field stays empty instead of taking a value from its
    // neighbour.
    EXPECT_EQ(CsvManager::Find_id("1")->hp, "");
    CsvManager* second = make(4);
    ASSERT_EQ(CsvManager::rowList.size(), 1u);
    EXPECT_EQ(CsvManager::Find_id("1")->img, "17");
    EXPECT_EQ(CsvManager::Find_id("1")->time, "42");
    EXPECT_EQ(CsvManager::instance.get(), second);  // the first was destroyed with its scene
    make(1);
    EXPECT_EQ(CsvManager::Find_id("1")->hp, "300");
    EXPECT_EQ(CsvManager::Find_id("1")->group, "2");
    make(3);  // other modes leave the list as it was
    EXPECT_EQ(CsvManager::Find_id("1")->hp, "300");
    // The mode is static and would otherwise carry over into later tests.
    Params::ResetForTests();
}

TEST(CsvTables, SecondComponentLoadsButDoesNotTakeTheInstanceAndRowsOutliveTheScene) {
    World world;
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const char* text : {"id,name,year\n1,First,1990\n", "id,name,year\n1,Second,1991\n"}) {
        auto o = std::make_unique<GameObject>("Models");
        o->AddComponent<CsvModelsManager>()->Csv_models = Resource(text);
        roots.push_back(std::move(o));
    }
    // Taken before the roots are moved into the world; the objects stay where they are, so the
    // pointer remains valid.
    CsvModelsManager* first = roots[0]->GetComponent<CsvModelsManager>();
    world.InstallScene("A", std::move(roots));
    EXPECT_EQ(CsvModelsManager::instance.get(), first);
    // Both texts use id 1. The second load replaced the shared rows, though the instance is still
    // the first component.
    EXPECT_EQ(CsvModelsManager::Find_id("1")->name, "Second");
    // An empty scene destroys both components: the instance becomes empty while the static rows
    // stay.
    world.InstallScene("B", {});
    EXPECT_FALSE(CsvModelsManager::instance);
    EXPECT_EQ(CsvModelsManager::Find_id("1")->name, "Second");
}

}  // namespace
}  // namespace vorna
