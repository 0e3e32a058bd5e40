#pragma once
// A text as a double-quoted literal with JSON escapes, so that an address,
// an event name or a share text with quotes, newlines or control characters
// stays one readable log line. Bytes that are not UTF-8 become U+FFFD.
#include <string>
#include <string_view>

namespace hs {

std::string quoted_text(std::string_view text);

}  // namespace hs
