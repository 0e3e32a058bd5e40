#pragma once
// The engine's debug log: plain lines, kept in memory for the current launch
// (scenarios read them back) and optionally echoed to stderr.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { add(LogLevel::Info, text); }
    void warning(std::string_view text) { add(LogLevel::Warning, text); }
    void error(std::string_view text) { add(LogLevel::Error, text); }
    void add(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return m_lines; }
    bool contains(std::string_view needle) const;
    std::size_t count_errors() const;
    void clear() { m_lines.clear(); }
    void set_echo(bool echo) { m_echo = echo; }

private:
    std::vector<LogLine> m_lines;
    bool m_echo = false;
};

// The process-wide log. Engine pieces that have no engine at hand (the
// preference store opening its file, a service thread's start-up) write here.
Log& debug_log();

}  // namespace hs
