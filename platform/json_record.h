#pragma once
// Plain structs as JSON objects, members in declaration order. A record type
// lists its members once:
//
//   struct DailyRewardsData { int Day = 0, Month = 0, Year = 0, PrevDay = -1; };
//   template <> struct hs::RecordFields<DailyRewardsData> {
//       static constexpr auto fields = std::make_tuple(
//           hs::member("Day", &DailyRewardsData::Day), hs::member("Month", &DailyRewardsData::Month),
//           hs::member("Year", &DailyRewardsData::Year), hs::member("PrevDay", &DailyRewardsData::PrevDay));
//   };
//
//   hs::to_json_text(rec)                          -> {"Day":16,"Month":5,"Year":2024,"PrevDay":-1}
//   hs::from_json_text<DailyRewardsData>(text)     -> the record, or throws hs::JsonRecordError
//
// Member types: integers, float, double, bool, std::string, std::vector of
// any of these, and other records. Reading keeps the default of a member the
// text lacks and ignores members the record lacks; a member of the wrong type
// or malformed text throws JsonRecordError naming the member, e.g.
//   member "Day": expected an integer, got string
// Floats are written in their shortest form (0.1f as 0.1, not 0.100000001).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace hs {

class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Specialise for each record type with a `static constexpr auto fields`
// tuple of member(...) entries.
template <class T>
struct RecordFields;

template <class C, class M>
struct Member {
    std::string_view name;
    M C::*ptr;
};

template <class C, class M>
constexpr Member<C, M> member(std::string_view name, M C::*ptr) {
    return {name, ptr};
}

template <class T>
concept JsonRecord = requires { RecordFields<T>::fields; };

enum class JsonStyle { Compact, Pretty };

namespace json_detail {

using Json = nlohmann::ordered_json;

// Where in the record we are, rendered only when there is an error to report.
struct Path {
    const Path* parent = nullptr;
    std::string_view name;  // empty for an array element
    std::size_t index = 0;
};

[[noreturn]] void fail(const Path* at, std::string_view message);
[[noreturn]] void wrong_type(const Path* at, std::string_view expected, const Json& got);
[[noreturn]] void out_of_range(const Path* at, const Json& got, std::string_view target);
[[noreturn]] void int_out_of_range(const Path* at, const Json& got, std::size_t bits, std::string_view signedness);
Json encode_float(float v, const Path* at);
Json encode_double(double v, const Path* at);
Json parse(std::string_view text);
std::string dump(const Json& j, JsonStyle style);

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class>
inline constexpr bool k_unsupported = false;

template <class V>
Json encode(const V& v, const Path* at);
template <class V>
void decode(const Json& j, V& out, const Path* at);

template <JsonRecord T>
Json encode_record(const T& rec, const Path* at) {
    Json obj = Json::object();
    std::apply(
        [&](const auto&... m) {
            auto one = [&](const auto& mem) {
                const Path here{at, mem.name};
                obj[std::string(mem.name)] = encode(rec.*(mem.ptr), &here);
            };
            (one(m), ...);
        },
        RecordFields<T>::fields);
    return obj;
}

template <JsonRecord T>
void decode_record(const Json& j, T& rec, const Path* at) {
    if (!j.is_object()) wrong_type(at, "an object", j);
    std::apply(
        [&](const auto&... m) {
            auto one = [&](const auto& mem) {
                auto it = j.find(mem.name);
                if (it == j.end()) return;  // missing: keep the default
                const Path here{at, mem.name};
                decode(*it, rec.*(mem.ptr), &here);
            };
            (one(m), ...);
        },
        RecordFields<T>::fields);
}

template <class V>
Json encode(const V& v, const Path* at) {
    if constexpr (std::is_same_v<V, bool>) {
        return Json(v);
    } else if constexpr (std::is_integral_v<V>) {
        return Json(v);
    } else if constexpr (std::is_same_v<V, float>) {
        return encode_float(v, at);
    } else if constexpr (std::is_same_v<V, double>) {
        return encode_double(v, at);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (IsVector<V>::value) {
        Json arr = Json::array();
        std::size_t i = 0;
        for (const auto& e : v) {
            const Path here{at, {}, i++};
            arr.push_back(encode(static_cast<const typename V::value_type&>(e), &here));
        }
        return arr;
    } else if constexpr (JsonRecord<V>) {
        return encode_record(v, at);
    } else {
        static_assert(k_unsupported<V>, "this member type cannot be written as JSON");
    }
}

template <class V>
void decode(const Json& j, V& out, const Path* at) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) wrong_type(at, "a boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        auto too_big = [&] { int_out_of_range(at, j, sizeof(V) * 8, std::is_signed_v<V> ? "signed" : "unsigned"); };
        if (j.is_number_unsigned()) {
            auto n = j.get<std::uint64_t>();
            if (!std::in_range<V>(n)) too_big();
            out = static_cast<V>(n);
        } else if (j.is_number_integer()) {
            auto n = j.get<std::int64_t>();
            if (!std::in_range<V>(n)) too_big();
            out = static_cast<V>(n);
        } else if (j.is_number_float()) {
            // Some writers give whole numbers as 3.0; take those, refuse 3.5.
            double d = j.get<double>();
            if (std::trunc(d) != d) wrong_type(at, "an integer", j);
            if (!(std::fabs(d) < 9007199254740992.0) || !std::in_range<V>(static_cast<std::int64_t>(d)))
                too_big();
            out = static_cast<V>(static_cast<std::int64_t>(d));
        } else {
            wrong_type(at, "an integer", j);
        }
    } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        if (!j.is_number()) wrong_type(at, "a number", j);
        double d = j.get<double>();
        if constexpr (std::is_same_v<V, float>) {
            // Anything below the midpoint past FLT_MAX still rounds to FLT_MAX
            // (its shortest text, 3.4028235e38, is itself a little above it).
            constexpr double limit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
            if (!(std::fabs(d) < limit)) out_of_range(at, j, "a float");
        }
        out = static_cast<V>(d);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) wrong_type(at, "a string", j);
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsVector<V>::value) {
        if (!j.is_array()) wrong_type(at, "an array", j);
        V items;
        items.reserve(j.size());
        std::size_t i = 0;
        for (const Json& e : j) {
            const Path here{at, {}, i++};
            typename V::value_type item{};
            decode(e, item, &here);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (JsonRecord<V>) {
        decode_record(j, out, at);
    } else {
        static_assert(k_unsupported<V>, "this member type cannot be read from JSON");
    }
}

}  // namespace json_detail

template <JsonRecord T>
nlohmann::ordered_json to_json(const T& rec) {
    return json_detail::encode_record(rec, nullptr);
}

template <JsonRecord T>
std::string to_json_text(const T& rec, JsonStyle style = JsonStyle::Compact) {
    return json_detail::dump(to_json(rec), style);
}

// Reads into an existing record: members the JSON lacks keep their values.
// On error the record may be partly updated; from_json() never is.
template <JsonRecord T>
void from_json_into(const nlohmann::ordered_json& j, T& rec) {
    json_detail::decode_record(j, rec, nullptr);
}

template <JsonRecord T>
T from_json(const nlohmann::ordered_json& j) {
    T rec{};
    from_json_into(j, rec);
    return rec;
}

template <JsonRecord T>
T from_json_text(std::string_view text) {
    return from_json<T>(json_detail::parse(text));
}

template <JsonRecord T>
void from_json_text_into(std::string_view text, T& rec) {
    from_json_into(json_detail::parse(text), rec);
}

}  // namespace hs
