// Players' reports of faulty questions, counted per car for the content team.
#include "server/Handlers.h"
#include "server/Validation.h"

namespace vorna::server {

ApiResponse AddReport(const Call& call) {
    const std::string car = BodyString(call, "car", 100);
    if (car.empty() || !ValidText(car, 100)) {
        throw ApiError{400, "InvalidCar", "car names the reported car"};
    }
    std::string reason;
    if (call.body.contains("reason")) {
        reason = BodyString(call, "reason", 500);
        if (!ValidText(reason, 500)) throw ApiError{400, "InvalidReason", "reason is short text"};
    }
    call.storage.AddReport(call.playerId, car, reason, call.nowSeconds);
    return Json(201, nlohmann::json::object());
}

}  // namespace vorna::server
