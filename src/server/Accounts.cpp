// Accounts: registration, login, display name, user data and the public profile.
#include <algorithm>
#include <cctype>

#include "server/Credentials.h"
#include "server/Handlers.h"
#include "server/Validation.h"

namespace vorna::server {
namespace {

// Both password limits count bytes, as std::string::size does, not characters. The minimum is
// applied only at registration, through Password; Login checks just the maximum.
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 128;
constexpr std::size_t kMaxUserDataKeys = 32;
constexpr std::size_t kMaxUserDataValue = 1000;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Register and Login both read the address through here, so lower-casing it makes spellings that
// differ only in letter case lead to the same account. The 254-byte limit is checked before
// anything else looks at the text.
std::string Email(const Call& call) {
    std::string email = Lower(BodyString(call, "email", 254));
    if (!ValidEmail(email)) throw ApiError{400, "InvalidEmailAddress", "not an e-mail address"};
    return email;
}

std::string Password(const Call& call) {
    std::string password = BodyString(call, "password", kMaxPassword);
    if (password.size() < kMinPassword) {
        throw ApiError{400, "InvalidPassword", "the password is too short"};
    }
    return password;
}

// Writes are the session player's own; a body naming someone else is refused outright.
void RequireOwnPlayer(const Call& call) {
    // A body without playerId passes, since the handlers then write to call.playerId anyway. The
    // type is tested before get<std::string>(), which would throw a JSON type error on a number or
    // null instead of this 403.
    const auto it = call.body.find("playerId");
    if (it != call.body.end() && (!it->is_string() || it->get<std::string>() != call.playerId)) {
        throw ApiError{403, "NotAllowed", "a player changes only its own data"};
    }
}

// The player a read is about: the one named in the query, or the session's own when the parameter
// is missing or empty. Naming another player is allowed here, so GetUserData has to filter what it
// returns.
std::string QueryPlayer(const Call& call) {
    const auto it = call.query.find("playerId");
    if (it == call.query.end() || it->second.empty()) return call.playerId;
    if (it->second.size() > 64) throw ApiError{400, "InvalidPlayerId", "not a player id"};
    return it->second;
}

bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 32) return false;
    return std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

// Every field is checked before the password is hashed, so a malformed request never costs a hash.
// The account must exist before its session is created, and an address already taken ends the call
// before any token is made.
ApiResponse Register(const Call& call) {
    const std::string email = Email(call);
    const std::string password = Password(call);
    std::string country;
    // The country is optional and stays empty when absent, which GetProfile later shows as an
    // empty locations list. If the member is present it must be a string: a null is refused by
    // BodyString as MissingField.
    if (call.body.contains("country")) {
        country = BodyString(call, "country", 2);
        if (!ValidCountry(country)) {
            throw ApiError{400, "InvalidCountry", "a country is two letters A-Z"};
        }
    }
    // Eight random bytes become an id of 16 hexadecimal characters.
    const std::string playerId = RandomHex(8);
    const std::string hash = HashPassword(password, call.config.hashCost);
    if (!call.storage.CreateAccount(playerId, email, hash, country, call.nowSeconds)) {
        throw ApiError{409, "EmailAddressNotAvailable", "this e-mail address has an account"};
    }
    // A new account is signed in at once, so its first name and data need no second hash.
    const std::string token = NewSessionToken();
    const std::int64_t expiresAt = call.nowSeconds + call.config.sessionSeconds;
    // Only the digest goes to the storage. The token itself leaves in the answer below and can't
    // be recovered from the stored digest, so a client that loses it must log in again.
    call.storage.CreateSession(TokenDigest(token), playerId, expiresAt);
    return Json(201, {{"playerId", playerId}, {"sessionToken", token}, {"expiresAt", expiresAt}});
}

ApiResponse Login(const Call& call) {
    const std::string email = Email(call);
    // Read with BodyString rather than Password, so a password under the minimum is answered like
    // any other wrong one and not with InvalidPassword.
    const std::string password = BodyString(call, "password", kMaxPassword);
    const auto account = call.storage.FindAccount(email);
    if (!account) {
        // Spend the same time as a wrong password, so the answer's delay does not tell
        // which addresses have accounts.
        static const std::string decoy = HashPassword("decoy password", call.config.hashCost);
        (void)VerifyPassword(password, decoy);
        // Code and message must stay identical to those of the wrong-password branch below, or the
        // answer would reveal what the decoy hash hides.
        throw ApiError{401, "InvalidCredentials", "e-mail address or password is wrong"};
    }
    if (!VerifyPassword(password, account->passwordHash)) {
        throw ApiError{401, "InvalidCredentials", "e-mail address or password is wrong"};
    }
    call.storage.PurgeSessions(call.nowSeconds);
    const std::string token = NewSessionToken();
    const std::int64_t expiresAt = call.nowSeconds + call.config.sessionSeconds;
    call.storage.CreateSession(TokenDigest(token), account->playerId, expiresAt);
    const bool first = call.storage.RecordLogin(account->playerId, call.nowSeconds);
    return Json(
        200,
        {{"playerId", account->playerId}, {"newlyCreated", first}, {"sessionToken", token}, {"expiresAt", expiresAt}});
}

ApiResponse SetDisplayName(const Call& call) {
    RequireOwnPlayer(call);
    const std::string name = BodyString(call, "displayName", 64);
    if (!ValidDisplayName(name)) {
        throw ApiError{400, "InvalidDisplayName", "a display name is 1 to 10 characters without control characters"};
    }
    call.storage.SetDisplayName(call.playerId, name);
    return Json(200, {{"displayName", name}});
}

// Stores a set of string values for the session's player under one permission. All keys and values
// are checked and the key count is settled before the single write, so a refused request changes
// nothing.
ApiResponse SetUserData(const Call& call) {
    RequireOwnPlayer(call);
    const auto data = call.body.find("data");
    if (data == call.body.end() || !data->is_object() || data->empty()) {
        throw ApiError{400, "InvalidUserData", "data must be an object of strings"};
    }
    // Private is the default when the body names no permission. The choice covers every key in
    // this request; a permission that is not a string equals neither word and is refused.
    bool isPublic = false;
    if (const auto permission = call.body.find("permission"); permission != call.body.end()) {
        if (*permission == "Public") {
            isPublic = true;
        } else if (*permission != "Private") {
            throw ApiError{400, "InvalidPermission", "permission is Public or Private"};
        }
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : data->items()) {
        // The is_string test must come before get_ref, which throws on any other JSON type.
        if (!ValidKey(key) || !value.is_string() ||
            !ValidText(value.get_ref<const std::string&>(), kMaxUserDataValue)) {
            throw ApiError{400, "InvalidUserData", "keys are short words, values short texts"};
        }
        values[key] = value.get<std::string>();
    }
    auto existing = call.storage.UserData(call.playerId);
    // Indexing adds the posted keys to this local copy, so its size becomes that of the union.
    // With 30 keys stored, posting 3 of which 1 is already there gives 32 and passes; posting 3
    // new ones gives 33 and is refused.
    for (const auto& entry : values) existing[entry.first];
    if (existing.size() > kMaxUserDataKeys) {
        throw ApiError{400, "TooManyUserDataKeys", "too many user data keys"};
    }
    call.storage.SetUserData(call.playerId, values, isPublic);
    return Json(200, nlohmann::json::object());
}

ApiResponse GetUserData(const Call& call) {
    const std::string playerId = QueryPlayer(call);
    const bool own = playerId == call.playerId;
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, datum] : call.storage.UserData(playerId)) {
        // Another player's private entries are left out silently, so the caller can't tell that
        // they exist. The owner sees them all, each with its permission.
        if (!own && !datum.isPublic) continue;
        out[key] = {{"value", datum.value}, {"permission", datum.isPublic ? "Public" : "Private"}};
    }
    return Json(200, {{"playerId", playerId}, {"data", out}});
}

ApiResponse GetProfile(const Call& call) {
    const std::string playerId = QueryPlayer(call);
    const auto profile = call.storage.FindProfile(playerId);
    if (!profile) throw ApiError{404, "PlayerNotFound", "no such player"};
    nlohmann::json locations = nlohmann::json::array();
    // An unset country gives an empty array rather than an entry with an empty code.
    if (!profile->country.empty()) locations.push_back({{"countryCode", profile->country}});
    return Json(200,
                {{"playerId", profile->playerId}, {"displayName", profile->displayName}, {"locations", locations}});
}

}  // namespace vorna::server
