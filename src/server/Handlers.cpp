// Helpers the handlers share.
#include "server/Handlers.h"

#include <cstdio>

namespace vorna::server {

ApiResponse Json(int status, const nlohmann::json& body) {
    return ApiResponse{status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0};
}

ApiResponse FailureAnswer(std::exception_ptr failure) {
    const auto error = [](int status, const std::string& code, const std::string& message) {
        return Json(status, {{"error", code}, {"message", message}});
    };
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return error(e.status, e.code, e.message);
    } catch (const StorageError& e) {
        std::fprintf(stderr, "vorna-server: storage: %s\n", e.what());
        return error(503, "StorageUnavailable", "the database is not available");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorna-server: %s\n", e.what());
    } catch (...) {
    }
    return error(500, "InternalError", "the request could not be served");
}

std::string BodyString(const Call& call, const char* name, std::size_t maxBytes) {
    const auto it = call.body.find(name);
    if (it == call.body.end() || !it->is_string()) {
        throw ApiError{400, "MissingField", std::string(name) + " must be a string"};
    }
    const auto& value = it->get_ref<const std::string&>();
    if (value.size() > maxBytes) {
        throw ApiError{400, "FieldTooLong", std::string(name) + " is too long"};
    }
    return value;
}

}  // namespace vorna::server
