// Helpers the handlers share.
#include "server/Handlers.h"

#include <cstdio>

namespace vorna::server {

// With the default handler, dump throws on invalid UTF-8; replacing the bad bytes lets an answer,
// including an error answer, always be written.
ApiResponse Json(int status, const nlohmann::json& body) {
    return ApiResponse{status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0};
}

ApiResponse ErrorAnswer(int status, const std::string& code, const std::string& message) {
    return Json(status, {{"error", code}, {"message", message}});
}

// ApiError is the handlers' deliberate refusal, so its text goes to the client and nothing is
// logged. For other failures the details go to stderr and the client gets a fixed text. ApiError
// does not derive from std::exception and needs its own catch.
ApiResponse FailureAnswer(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        return ErrorAnswer(error.status, error.code, error.message);
    } catch (const StorageBusy& error) {
        std::fprintf(stderr, "vorna-server: storage busy: %s\n", error.what());
        ApiResponse response = ErrorAnswer(503, "StorageBusy", "the database is busy; try again");
        // The HTTP session sends this as a Retry-After header of one second.
        response.retryAfter = 1;
        return response;
    } catch (const StorageError& error) {
        std::fprintf(stderr, "vorna-server: storage: %s\n", error.what());
        return ErrorAnswer(503, "StorageUnavailable", "the database is not available");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna-server: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vorna-server: unknown failure\n");
    }
    // Reached only from the last two catches, which log and fall through.
    return ErrorAnswer(500, "InternalError", "the request could not be served");
}

std::string BodyString(const Call& call, const char* name, std::size_t maxBytes) {
    const auto it = call.body.find(name);
    if (it == call.body.end() || !it->is_string()) {
        throw ApiError{400, "MissingField", std::string(name) + " must be a string"};
    }
    const auto& value = it->get_ref<const std::string&>();
    // The limit is in bytes, and an empty string passes, so callers that need content must check
    // for it themselves.
    if (value.size() > maxBytes) {
        throw ApiError{400, "FieldTooLong", std::string(name) + " is too long"};
    }
    return value;
}

}  // namespace vorna::server
