#pragma once

#include <string>

#include "services.pb.h"

// Answers of the host's modules. A refusal's message says what was wrong; the host logs it.
namespace Reply {

inline sparkduel::services::Response Refuse(sparkduel::services::ReturnCode code, std::string message) {
    sparkduel::services::Response response;
    response.set_return_code(code);
    response.set_debug_message(std::move(message));
    return response;
}

inline sparkduel::services::Response Ok() {
    return sparkduel::services::Response();
}

}  // namespace Reply
