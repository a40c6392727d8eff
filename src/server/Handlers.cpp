// Helpers the handlers share.
#include "server/Handlers.h"

namespace vorna::server {

ApiResponse Json(int status, const nlohmann::json& body) {
    return ApiResponse{status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0};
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
