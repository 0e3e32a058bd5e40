#pragma once
// Whether the debug log holds a line of the given level with the words in it.
#include <string_view>

#include "platform/log.h"

namespace hs::test {

inline bool logged(LogLevel level, std::string_view needle) {
    for (const LogLine& l : debug_log().lines())
        if (l.level == level && l.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace hs::test
