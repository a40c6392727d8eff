// Registration, login, sessions, names, user data and profiles over HTTP, on each storage.
#include "ServerHarness.h"

namespace vorna::server::test {
namespace {

// Each test below runs once for every storage named at the end, so what it expects must hold on
// both databases. Requests go over HTTP through B(); B().Store() looks behind the server where a
// reply cannot tell what was kept.
class Accounts : public StorageTest {};

TEST_P(Accounts, RegisterThenLoginAndTheFirstLoginIsNew) {
    const Reply registered =
        B().Post("/v1/register", {{"email", "Abc123@Auto.Example"}, {"password", "pass-word-1"}, {"country", "SE"}});
    ASSERT_EQ(registered.status, 201) << registered.body;
    const std::string id = registered.body["playerId"];
    EXPECT_EQ(id.size(), 16u);
    // Registration signs the new account in.
    EXPECT_EQ(B().Get("/v1/profile", registered.body["sessionToken"]).body["playerId"], id);

    // Addresses are the same whatever their case.
    EXPECT_EQ(B().Post("/v1/register", {{"email", "abc123@auto.example"}, {"password", "other-pass"}}).body["error"],
              "EmailAddressNotAvailable");

    // The account was registered with capitals in its address, so this login also shows that the
    // lookup ignores case. The session opened by registration does not use up the first login,
    // which is still reported as new.
    const Reply first = B().Post("/v1/login", {{"email", "abc123@auto.example"}, {"password", "pass-word-1"}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["playerId"], id);
    EXPECT_EQ(first.body["newlyCreated"], true);
    const Reply second = B().Post("/v1/login", {{"email", "abc123@auto.example"}, {"password", "pass-word-1"}});
    EXPECT_EQ(second.body["newlyCreated"], false);
    EXPECT_NE(second.body["sessionToken"], first.body["sessionToken"]);

    // The token of the first login is used after the second one, so a new login must not end the
    // sessions before it.
    const Reply profile = B().Get("/v1/profile", first.body["sessionToken"]);
    EXPECT_EQ(profile.body["locations"][0]["countryCode"], "SE");
}

TEST_P(Accounts, WrongOrUnknownCredentialsAreOneAnswer) {
    B().NewPlayer("known@auto.example");
    const Reply wrong = B().Post("/v1/login", {{"email", "known@auto.example"}, {"password", "wrong-pass"}});
    const Reply unknown = B().Post("/v1/login", {{"email", "nobody@auto.example"}, {"password", "secret-pass"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    // The whole bodies are compared, because any difference would tell a caller whether an address
    // has an account.
    EXPECT_EQ(wrong.body, unknown.body);
    EXPECT_EQ(wrong.body["error"], "InvalidCredentials");
}

TEST_P(Accounts, RegistrationChecksItsFields) {
    // Each body breaks one rule and keeps its other fields well formed, so a refusal can be traced
    // to that rule. The last password is 129 characters long.
    const nlohmann::json bad[] = {
        {{"email", "no-at-sign"}, {"password", "secret-pass"}},
        {{"email", "a@b.c"}, {"password", "short"}},
        {{"email", "a@b.c"}, {"password", "secret-pass"}, {"country", "se"}},
        {{"email", "a@b.c"}, {"password", "secret-pass"}, {"country", "SWE"}},
        {{"email", 17}, {"password", "secret-pass"}},
        {{"password", "secret-pass"}},
        {{"email", "a@b.c"}, {"password", std::string(129, 'p')}},
    };
    for (const auto& body : bad) {
        EXPECT_EQ(B().Post("/v1/register", body).status, 400) << body;
    }
    // A refused registration must leave nothing behind, not even the address.
    EXPECT_FALSE(B().Store().FindAccount("a@b.c"));
}

TEST_P(Accounts, SessionsMustBeRealAndUnexpired) {
    const auto [id, token] = B().NewPlayer("tok@auto.example");
    EXPECT_EQ(B().Get("/v1/profile", token).status, 200);

    EXPECT_EQ(B().Get("/v1/profile").body["error"], "NotLoggedIn");
    const std::string forged = NewSessionToken();
    // The forged token has the right form but was never issued; the others are one character
    // short, one too long, and SQL text. They all get the same error, while a request with no
    // token gets NotLoggedIn.
    for (const std::string& bad : {forged, token.substr(1), token + "0", std::string("x' OR '1'='1")}) {
        const Reply reply = B().Get("/v1/profile", bad);
        EXPECT_EQ(reply.status, 401) << bad;
        EXPECT_EQ(reply.body["error"], "InvalidSession");
    }
    // Only the token opens the session; its digest as kept in the database does not.
    EXPECT_EQ(B().Get("/v1/profile", TokenDigest(token)).status, 401);

    // The session works one second before its limit and is dead exactly on it. The successful
    // request in between does not extend it, so the time runs from login and not from last use.
    B().AdvanceSeconds(TestConfig().sessionSeconds - 1);
    EXPECT_EQ(B().Get("/v1/profile", token).status, 200);
    B().AdvanceSeconds(1);
    EXPECT_EQ(B().Get("/v1/profile", token).body["error"], "InvalidSession");
    // A new login after expiry works and purges the dead session.
    const Reply again = B().Post("/v1/login", {{"email", "tok@auto.example"}, {"password", "secret-pass"}});
    EXPECT_EQ(B().Get("/v1/profile", again.body["sessionToken"]).status, 200);
    // The store is asked directly, because over HTTP an expired session and a deleted one give the
    // same error.
    EXPECT_FALSE(B().Store().FindSession(TokenDigest(token), 0));
}

TEST_P(Accounts, DisplayNameIsCheckedAndOnlyTheOwnersToSet) {
    const auto [id, token] = B().NewPlayer("name@auto.example");
    const auto [otherId, otherToken] = B().NewPlayer("other@auto.example");

    EXPECT_EQ(B().Post("/v1/display-name", {{"displayName", "PLAYER4711"}}, token).status, 200);
    EXPECT_EQ(B().Get("/v1/profile?playerId=" + id, otherToken).body["displayName"], "PLAYER4711");

    // PLAYER4711 has 10 characters and was accepted, while the first name here has 11. The last
    // one is U+2028, a line separator: valid UTF-8, so it is the name check that has to refuse it.
    for (const std::string name : {"PLAYER47110", "", "a\nb", "\xE2\x80\xA8"}) {
        EXPECT_EQ(B().Post("/v1/display-name", {{"displayName", name}}, token).status, 400) << name;
    }
    // JSON refuses invalid UTF-8 before any handler sees it.
    EXPECT_EQ(Request(B().Port(), "POST", "/v1/display-name", "{\"displayName\":\"\xFF\"}", token).body["error"],
              "MalformedBody");

    const Reply foreign = B().Post("/v1/display-name", {{"displayName", "HIJACK"}, {"playerId", otherId}}, token);
    EXPECT_EQ(foreign.status, 403);
    // Neither name has changed: the refused request is not applied to the other player, nor to the
    // caller in their place.
    EXPECT_EQ(B().Get("/v1/profile?playerId=" + otherId, token).body["displayName"], "");
    EXPECT_EQ(B().Get("/v1/profile?playerId=" + id, token).body["displayName"], "PLAYER4711");
}

TEST_P(Accounts, SqlMetacharactersAreJustText) {
    const std::string email = "o'brien\";--@x.example";
    const auto [id, token] = B().NewPlayer(email);
    ASSERT_FALSE(id.empty());
    // Each name fits the limit of 10 characters, so it is stored and read back instead of being
    // refused for its length.
    const std::string names[] = {"';DROP--", "\" OR 1=1", "%_\\*"};
    for (const std::string& name : names) {
        ASSERT_EQ(B().Post("/v1/display-name", {{"displayName", name}}, token).status, 200);
        EXPECT_EQ(B().Get("/v1/profile", token).body["displayName"], name);
    }
    ASSERT_EQ(B().Post("/v1/display-name", {{"displayName", "a\"b\\c"}}, token).status, 200);
    // A rating puts the player on the leaderboard, so the name with a quote and a backslash is
    // also read back by a second route.
    ASSERT_EQ(B().Post("/v1/statistics", {{"statistics", {{{"name", "rating"}, {"value", 4}}}}}, token).status, 200);
    EXPECT_EQ(B().Get("/v1/leaderboard?statistic=rating", token).body["entries"][0]["displayName"], "a\"b\\c");
    EXPECT_EQ(B().Post("/v1/user-data", {{"data", {{"TheName", "x'); DELETE FROM players;--"}}}}, token).status, 200);
    EXPECT_EQ(B().Get("/v1/user-data", token).body["data"]["TheName"]["value"], "x'); DELETE FROM players;--");
    // An odd player id is looked up as plain text and not found, which gives 404; an odd statistic
    // name is refused with 400.
    EXPECT_EQ(B().Get("/v1/profile?playerId=" + id + "'%20OR%20'1'='1", token).status, 404);
    EXPECT_EQ(B().Get("/v1/leaderboard?statistic=rating'%20OR%20'1'='1", token).status, 400);
    // Everyone is still there.
    EXPECT_TRUE(B().Store().FindAccount(email));
    EXPECT_EQ(B().Post("/v1/login", {{"email", email}, {"password", "secret-pass"}}).status, 200);
}

TEST_P(Accounts, UserDataShowsOthersOnlyItsPublicKeys) {
    const auto [id, token] = B().NewPlayer("data@auto.example");
    const auto [otherId, otherToken] = B().NewPlayer("peek@auto.example");
    ASSERT_EQ(B().Post("/v1/user-data", {{"data", {{"TheName", "PLAYER12"}}}, {"permission", "Public"}}, token).status,
              200);
    ASSERT_EQ(B().Post("/v1/user-data", {{"data", {{"Secret", "mine"}}}, {"permission", "Private"}}, token).status,
              200);

    const auto own = B().Get("/v1/user-data", token).body["data"];
    // The second post added its key and left the first in place, each with its own permission.
    EXPECT_EQ(own.size(), 2u);
    EXPECT_EQ(own["TheName"]["permission"], "Public");
    const auto seen = B().Get("/v1/user-data?playerId=" + id, otherToken).body["data"];
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen["TheName"]["value"], "PLAYER12");

    const nlohmann::json bad[] = {
        {{"data", {{"k", 5}}}},
        {{"data", nlohmann::json::object()}},
        {{"data", {{"bad key", "v"}}}},
        {{"data", {{"k", std::string(1001, 'v')}}}},
        {{"data", {{"k", "v"}}}, {"permission", "Everyone"}},
        {{"data", {{"k", "v"}}}, {"playerId", otherId}},
    };
    // The codes differ by case, so any refusal counts. The last body names another player, whose
    // data must still be empty afterwards.
    for (const auto& body : bad) EXPECT_GE(B().Post("/v1/user-data", body, token).status, 400) << body;
    EXPECT_TRUE(B().Get("/v1/user-data", otherToken).body["data"].empty());
}

TEST_P(Accounts, ProfileOfAnUnknownPlayerIsNotFound) {
    const auto [id, token] = B().NewPlayer("who@auto.example", "");
    // The empty second argument registers no country, and the profile then has an empty list of
    // locations, not a missing field.
    EXPECT_EQ(B().Get("/v1/profile", token).body["locations"], nlohmann::json::array());
    EXPECT_EQ(B().Get("/v1/profile?playerId=ffffffffffffffff", token).body["error"], "PlayerNotFound");
}

// A storage added to these values runs every test above; ParamName supplies the suffix that tells
// the runs apart.
INSTANTIATE_TEST_SUITE_P(Storage, Accounts, ::testing::Values("sqlite", "postgresql"), ParamName);

}  // namespace
}  // namespace vorna::server::test
