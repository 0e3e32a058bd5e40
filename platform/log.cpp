/*
 * Appends lines to an in-memory list, which searches and counts scan from the start, with an
 * optional copy to stderr.
 */
#include "platform/log.h"

#include <cstdio>

namespace hs {

void Log::add(LogLevel level, std::string_view text) {
    m_lines.push_back({level, std::string(text)});
    if (m_echo) {
        const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // A string_view need not end in a zero byte, so its length goes along as the precision.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}

bool Log::contains(std::string_view needle) const {
    for (const auto& line : m_lines)
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

std::size_t Log::count_errors() const {
    std::size_t n = 0;
    for (const auto& line : m_lines)
        if (line.level == LogLevel::Error) ++n;
    return n;
}

Log& debug_log() {
    static Log log;
    return log;
}

}  // namespace hs
