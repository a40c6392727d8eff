/*
 * Pins down the CSV dialect, one table row per rule, and checks that the variant with line numbers
 * reports where each record begins. Malformed quoting is not rejected: the parser keeps what it
 * has read. Line breaks inside quotes come out as CRLF whichever break the text used.
 */
#include "engine/io/CsvReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorna {
namespace {

using Records = std::vector<CsvRecord>;

struct Case {
    const char* what;
    std::string text;
    Records expected;
};

// GoogleTest finds this overload by argument lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class CsvReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(CsvReaderCases, ParsesAsTheDialectSays) {
    const Case& c = GetParam();
    EXPECT_EQ(ParseCsv(c.text), c.expected) << c.what;
}

// An empty record {} has no values, unlike {"", ""} from a lone comma. In the reopening case, the
// c after the closing quote resumes the quoted value, so the comma and both breaks become data:
// "abcd,e\r\nf\r\n". Test names use the index, as in case0, because GoogleTest does not allow the
// spaces found in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvReaderCases,
    ::testing::Values(Case{"empty text has no records", "", {}},
                      Case{"plain values", "id,name\n1,BMW M3\n", {{"id", "name"}, {"1", "BMW M3"}}},
                      Case{"last line without a break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
                      Case{"CR and CRLF split like LF", "a\rb\r\nc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
                      Case{"one final break adds nothing, a second adds an empty record", "a\n\n", {{"a"}, {}}},
                      Case{"a lone line break is one empty record", "\n", {{}}},
                      Case{"blank line inside the file", "a\n\nb\n", {{"a"}, {}, {"b"}}},
                      Case{"empty middle value", "1,,x\n", {{"1", "", "x"}}},
                      Case{"trailing comma gives an empty last value", "1,2,\n", {{"1", "2", ""}}},
                      Case{"a lone comma gives two empty values", ",\n", {{"", ""}}},
                      Case{"no trimming of spaces", " a , b \n", {{" a ", " b "}}},
                      Case{"quoted comma stays in the value", "\"a,b\",c\n", {{"a,b", "c"}}},
                      Case{"doubled quote inside quotes is one quote", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
                      Case{"empty quoted value", "\"\",x\n", {{"", "x"}}},
                      Case{"quote inside an unquoted value is kept", "ab\"c,d\n", {{"ab\"c", "d"}}},
                      Case{"text after a closing quote reopens the quoted value, up to the next line",
                           "\"ab\"cd,e\nf\n",
                           {{"abcd,e\r\nf\r\n"}}},
                      Case{"text after a closing quote, then a closing quote again", "\"ab\"cd\",e\n", {{"abcd", "e"}}},
                      Case{"line break inside quotes becomes CRLF", "\"a\nb\",c\nd\n", {{"a\r\nb", "c"}, {"d"}}},
                      Case{"CRLF inside quotes is also one CRLF", "\"a\r\nb\"\n", {{"a\r\nb"}}},
                      Case{"unterminated quote at the end keeps what was read", "x,\"ab\n", {{"x", "ab\r\n"}}},
                      Case{"UTF-8 bytes pass through", "Citroën,Škoda,日本\n", {{"Citroën", "Škoda", "日本"}}}),
    [](const ::testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); });

TEST(CsvReader, RecordsKnowTheLineTheyStartOn) {
    const auto records = ParseCsvWithLines("h\r\n\"multi\nline\",x\n\nlast");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].line, 1u);
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[1].values, (CsvRecord{"multi\r\nline", "x"}));
    EXPECT_EQ(records[2].line, 4u);
    EXPECT_TRUE(records[2].values.empty());
    EXPECT_EQ(records[3].line, 5u);
}

}  // namespace
}  // namespace vorna
