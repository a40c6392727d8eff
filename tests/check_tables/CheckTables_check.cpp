// Runs the table checker on a small valid asset tree and on broken copies of it, each
// of which replaces one file of the valid tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "check_tables/Checker.h"

namespace vorna::check {
namespace {

// Fixture paths repeat those of the asset tree: valid/ holds the whole tree, and each directory in
// broken/ holds just what differs, under the same relative path.
const std::filesystem::path kRoot = std::filesystem::path(VORNA_TEST_FIXTURES) / "check_tables";

// The small tree stands in for the shipped one, so the minimum counts shrink with it.
Limits Small() {
    // Fields not set here keep the defaults of Limits. The numbers leave no slack: the valid tree
    // has exactly 24 cars, 8 lap times, 10 acceleration times, 5 logos, 5 opponents and 2 BMW
    // rows, so taking such a row out of it means lowering the matching minimum too.
    Limits l;
    l.cars = 24;
    l.laps = 8;
    l.accelerations = 10;
    l.logos = 5;
    l.opponents = 5;
    l.brandRows = 2;
    return l;
}

// Files of the given broken cases take the place of the valid ones.
FileReader Overlay(std::vector<std::string> cases) {
    FileReader valid = ReadFromDirectory(kRoot / "valid");
    // Both captures are copies, because the returned reader is called after this function has
    // ended.
    return [valid, cases = std::move(cases)](const std::string& path) {
        // Cases are asked in the order given and the first one that has the path wins, so two
        // cases that replace the same file cannot be combined. With an empty list the loop does
        // nothing and each path comes from the valid tree.
        for (const auto& c : cases) {
            // The test is on whether a text came back, not on its length, so an empty file in a
            // case still replaces the valid one.
            if (auto text = ReadFromDirectory(kRoot / "broken" / c)(path)) return text;
        }
        return valid(path);
    };
}

std::vector<std::string> Lines(const std::vector<Problem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(Format(p));
    return out;
}

::testing::AssertionResult Reports(const std::vector<Problem>& problems, const std::string& expected) {
    for (const auto& line : Lines(problems)) {
        if (line.find(expected) == 0) return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "no problem starting with \"" << expected << "\"; got:";
    for (const auto& line : Lines(problems)) failure << "\n  " << line;
    return failure;
}

TEST(CheckTables, ValidTreePasses) {
    const auto problems = CheckAssets(Overlay({}), Small());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(Lines(problems));
}

struct Case {
    // Serves both as the directory name under broken/ and as the suffix of the test name, so it
    // has to be unique and made of letters, digits and underscores.
    const char* fixture;
    const char* expected;  // start of the reported "file:line: message"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class BrokenTree : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenTree, NamesFileAndLine) {
    // The expected problem has to be among those reported; further problems caused by the same
    // broken file do not fail the test.
    EXPECT_TRUE(Reports(CheckAssets(Overlay({GetParam().fixture}), Small()), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    OneRuleEach, BrokenTree,
    ::testing::Values(Case{"id_gap", "tables/cars.csv:5: id 5 where 4 was expected"},
                      Case{"id_repeat", "tables/opponents.csv:4: id 2 repeats line 3"},
                      Case{"id_leading_zero", "tables/logos.csv:3: id \"02\" is not a plain decimal number"},
                      Case{"number_not_parsing", "tables/cars.csv:6: hp \"2OO\" is not a plain decimal number"},
                      Case{"group_out_of_range", "tables/compare_power.csv:3: group 12 is outside 1..11"},
                      Case{"group_one_value", "tables/compare_nurburgring.csv:6: group 3 has only one value"},
                      Case{"brand_too_few", "tables/cars.csv:1: brand KOREA has 1 cars, at least 2 needed"},
                      Case{"img_not_a_car", "tables/compare_acceleration.csv:4: img \"99\" is not a car"},
                      Case{"model_not_a_car", "tables/models.csv:26: id 25 is not a car of tables/cars.csv"},
                      Case{"duplicate_car", "tables/cars.csv:9: duplicate car \"Lancia Delta HF Integrale"},
                      Case{"phrase_missing_language", "locale/phrases.csv:5: phrase \"LEVEL\" has no German"},
                      Case{"phrase_missing", "locale/phrases.csv:1: phrase \"BONUS ROUND\" is missing"},
                      Case{"opponent_without_flag", "tables/opponents.csv:3: country \"XX\" has no flag picture"},
                      Case{"power_disagrees", "tables/compare_power.csv:8: hp"},
                      Case{"blank_line", "tables/garage.csv:3: blank line"},
                      Case{"too_few_values", "tables/race_enemies.csv:3: 3 values, expected 4"},
                      Case{"unquoted_comma", "tables/collection.csv:10: 12 values, expected 11"},
                      Case{"wrong_header", "tables/car_styles.csv:1: header is id,body,country,decade"},
                      Case{"collection_gap", "tables/collection.csv:20: id 19 where 18 was expected"},
                      Case{"lap_seconds", "tables/compare_nurburgring.csv:2: time 765 has 65 seconds"},
                      Case{"era_mismatch", "tables/car_styles.csv:4: era"},
                      Case{"style_doors", "tables/car_styles.csv:3: doors \"3\" is neither 2 nor 4"},
                      Case{"style_engine", "tables/car_styles.csv:5: engine \"back\" is not front, mid or rear"},
                      Case{"logo_icon_path", "tables/logos.csv:3: icon \"../subaru\" is not a mark name"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.fixture); });

TEST(CheckTables, ShippedMinimumsRefuseTheSmallTree) {
    // A default Limits carries the shipped minimums, so the tree that passes with Small() must
    // fail here on each count.
    const auto problems = CheckAssets(Overlay({}), Limits{});
    EXPECT_TRUE(Reports(problems, "tables/cars.csv:1: 24 cars, at least 970 needed"));
    EXPECT_TRUE(Reports(problems, "tables/compare_nurburgring.csv:1: 8 lap times, at least 90"));
    EXPECT_TRUE(Reports(problems, "tables/compare_acceleration.csv:1: 10 acceleration times, at least 276"));
    EXPECT_TRUE(Reports(problems, "tables/logos.csv:1: 5 logos, at least 55"));
    EXPECT_TRUE(Reports(problems, "tables/opponents.csv:1: 5 opponents, at least 200"));
    EXPECT_TRUE(Reports(problems, "tables/cars.csv:1: brand BMW has 2 cars, at least 30 needed"));
}

TEST(CheckTables, ReportsEveryProblemNotOnlyTheFirst) {
    // The three expected problems lie in three different tables, so no case hides another in the
    // overlay.
    const auto problems = CheckAssets(Overlay({"id_gap", "opponent_without_flag", "blank_line"}), Small());
    EXPECT_TRUE(Reports(problems, "tables/cars.csv:5:"));
    EXPECT_TRUE(Reports(problems, "tables/opponents.csv:3:"));
    EXPECT_TRUE(Reports(problems, "tables/garage.csv:3:"));
}

TEST(CheckTables, MissingFileIsRefusedOnce) {
    FileReader valid = ReadFromDirectory(kRoot / "valid");
    // An empty optional is how a reader says that a file cannot be read. The return type is
    // spelled out because std::nullopt and the text would otherwise give the lambda two
    // conflicting types.
    auto withoutFlags = [valid](const std::string& path) -> std::optional<std::string> {
        if (path == "tables/flag_codes.txt") return std::nullopt;
        return valid(path);
    };
    const auto problems = CheckAssets(withoutFlags, Small());
    // Exactly one problem means the absent file sets off no follow-up reports in other tables. The
    // assertion must stop the test, since problems[0] does not exist when the list is empty.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(Lines(problems));
    EXPECT_EQ(Format(problems[0]), "tables/flag_codes.txt:1: cannot be read");
}

}  // namespace
}  // namespace vorna::check
