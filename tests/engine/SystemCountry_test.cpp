/*
 * Checks which country code CountryOfLocale reads from a locale name.
 */
#include "engine/locale/SystemCountry.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

// The part after _ or - counts up to a dot or @, and only if it is exactly two letters; otherwise
// the result is empty.
TEST(SystemCountry, TheTerritoryOfTheLocaleInCapitals) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "DE"}, {"pt_br", "BR"}, {"en-GB", "GB"},
        {"sr_RS@latin", "RS"}, {"C", ""},       {"POSIX", ""},
        {"en_USA.UTF-8", ""},  {"ja_J1", ""},   {"", ""},
        {"fr_", ""},           {"es_419", ""},  {"it_IT.ISO-8859-1", "IT"},
    };
    for (const auto& [locale, country] : cases) EXPECT_EQ(CountryOfLocale(locale), country) << locale;
}

}  // namespace
}  // namespace vorna
