/*
 * Does the non-template half of reading and writing records: error reports, float encoding, and
 * the passage between text and JSON values. Failures are raised as JsonRecordError. The templates
 * pass down a chain of Path links that live on their call stack, and fail() turns that chain into
 * a member name just before it throws.
 */
#include "platform/json_record.h"

#include <charconv>
#include <system_error>

#include "platform/json_text.h"

namespace hs::json_detail {

namespace {

std::string render(const Path* at) {
    if (!at) return {};
    // Parents are rendered first, so the chain reads from the outside in: member Items, element 2,
    // member Day gives Items[2].Day.
    std::string out = render(at->parent);
    if (at->name.empty()) {
        out += '[' + std::to_string(at->index) + ']';
    } else {
        if (!out.empty()) out += '.';
        out += at->name;
    }
    return out;
}

std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + j.dump();
        default: return "binary data";
    }
}

}  // namespace

void fail(const Path* at, std::string_view message) {
    std::string where = render(at);
    // A problem with the outermost value has no path, so the message stands without a member name.
    if (where.empty()) throw JsonRecordError(std::string(message));
    throw JsonRecordError("member \"" + where + "\": " + std::string(message));
}

void wrong_type(const Path* at, std::string_view expected, const Json& got) {
    fail(at, "expected " + std::string(expected) + ", got " + describe(got));
}

void out_of_range(const Path* at, const Json& got, std::string_view target) {
    fail(at, got.dump() + " is out of range for " + std::string(target));
}

void int_out_of_range(const Path* at, const Json& got, std::size_t bits, std::string_view signedness) {
    out_of_range(at, got, "a " + std::to_string(bits) + "-bit " + std::string(signedness) + " integer");
}

Json encode_float(float v, const Path* at) {
    // JSON has no spelling for infinity or NaN, and nlohmann would print null in their place, so
    // the value is refused while its path is still known.
    if (!std::isfinite(v)) fail(at, "cannot write " + std::to_string(v) + " as JSON");
    // The double nearest the float's shortest decimal form prints as that
    // same short form, and reads back as the same float.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = static_cast<double>(v);
    // For 0.1f the text is 0.1 and d becomes the double 0.1; plain widening would print
    // 0.10000000149011612. The widened value stays only if to_chars fails.
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return Json(d);
}

Json encode_double(double v, const Path* at) {
    if (!std::isfinite(v)) fail(at, "cannot write " + std::to_string(v) + " as JSON");
    return Json(v);
}

Json parse(std::string_view text) {
    Json out;
    std::string why;
    if (!parse_json_text(text, out, why)) throw JsonRecordError("malformed JSON at " + why);
    return out;
}

std::string dump(const Json& j, JsonStyle style) {
    try {
        // An indent of -1 is nlohmann's single-line form.
        return j.dump(style == JsonStyle::Pretty ? 2 : -1);
    } catch (const Json::type_error& e) {
        // Only invalid UTF-8 in a string gets here.
        throw JsonRecordError(std::string("cannot write JSON: a string is not valid UTF-8 (") + e.what() + ")");
    }
}

}  // namespace hs::json_detail
