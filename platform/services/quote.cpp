/*
 * Quotes text through the JSON serializer, whose replace handler avoids exceptions on broken
 * UTF-8.
 */
#include "platform/services/quote.h"

#include <nlohmann/json.hpp>

namespace hs {

std::string quoted_text(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace hs
