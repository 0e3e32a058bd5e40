#include "platform/json_text.h"

#include <limits>

namespace hs {

namespace {

// Builds the document as nlohmann's own DOM parser does, and keeps where
// and why the text failed instead of throwing.
template <class Json>
struct CheckedDom : nlohmann::detail::json_sax_dom_parser<Json> {
    explicit CheckedDom(Json& out) : nlohmann::detail::json_sax_dom_parser<Json>(out, false) {}
    bool parse_error(std::size_t at, const std::string& last_token, const nlohmann::detail::exception& ex) {
        position = at;
        token = last_token;
        id = ex.id;
        what = ex.what();
        return false;
    }
    std::size_t position = 0;
    std::string token, what;
    int id = 0;
};

// nlohmann's message without its "[json.exception...] parse error at line
// L, column C: " preamble, which the caller says in its own words.
std::string reason(const std::string& what) {
    auto at = what.find("syntax error");
    if (at != std::string::npos) return what.substr(at);
    auto column = what.find("column ");
    if (column != std::string::npos) {
        auto colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    auto bracket = what.find("] ");
    return bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

template <class Json>
bool parse(std::string_view text, Json& out, std::string& error) {
    out = Json();
    if (std::size_t deep = find_too_deep(text, k_max_json_depth); deep != std::string_view::npos) {
        error = text_position(text, deep) + ": nested deeper than " + std::to_string(k_max_json_depth) + " levels";
        return false;
    }
    CheckedDom<Json> dom(out);
    bool ok = Json::sax_parse(text.begin(), text.end(), &dom);
    if (ok) return true;
    out = Json();
    // The position is just past what was read; for a number out of range
    // that is the end of the number, and the place to show is its start.
    const bool range = dom.id == 406;
    std::size_t at = dom.position ? dom.position - 1 : 0;
    if (range && at + 1 >= dom.token.size()) at = at + 1 - dom.token.size();
    error = text_position(text, at) + ": " + (range ? "number out of range (" + dom.token + ")" : reason(dom.what));
    return false;
}

}  // namespace

bool parse_json_text(std::string_view text, nlohmann::json& out, std::string& error) {
    return parse(text, out, error);
}

bool parse_json_text(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
    return parse(text, out, error);
}

bool json_to_float(const nlohmann::json& j, float& out, std::string& why) {
    if (!j.is_number()) {
        why = "expected a number";
        return false;
    }
    const double d = j.get<double>();
    // Anything below the midpoint past FLT_MAX still rounds to FLT_MAX.
    constexpr double limit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    if (!(d < limit && d > -limit)) {
        why = "the number " + j.dump() + " is out of range for a float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

std::string text_position(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::size_t find_too_deep(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace hs
