/*
 * Parses JSON with simdjson and hands out light views into the result. JsonDocument owns the
 * parsed tape and strings, while a JsonView or Iterator carries only a copied simdjson handle, so
 * views must not outlive the document or be used after it parses again. Text goes to simdjson
 * first; on refusal parse_json_text either words the error or supplies a rewritten text for a
 * second try. From root(), a view is typed once by made_valid(), and the getters answer a wrong
 * type with zero, false or empty instead of throwing.
 */
#include "platform/json_view.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <type_traits>

#include "platform/json_text.h"

namespace hs {

namespace dom = simdjson::dom;

// The views keep simdjson's own small handles (a document and a place on
// its tape) in a few bytes of their own, so the header needs no simdjson.
static_assert(sizeof(dom::element) <= 16 && std::is_trivially_copyable_v<dom::element>);
// Being trivially copyable is what allows load() and store() to move these handles as raw bytes.
static_assert(sizeof(dom::array::iterator) <= 16 && std::is_trivially_copyable_v<dom::array::iterator>);
static_assert(sizeof(dom::object::iterator) <= 16 && std::is_trivially_copyable_v<dom::object::iterator>);

namespace {

// The byte buffer is not itself a T, so the handle is copied out by memcpy rather than reached
// through a cast pointer, which would break aliasing and alignment rules.
template <class T>
T load(const unsigned char* bytes) {
    T t{};
    std::memcpy(static_cast<void*>(&t), bytes, sizeof(T));
    return t;
}

template <class T>
void store(unsigned char* bytes, const T& t) {
    std::memcpy(bytes, static_cast<const void*>(&t), sizeof(T));
}

}  // namespace

// ---- values -------------------------------------------------------------------

void JsonView::made_valid() {
    // m_element must be stored before this call, since the type is read from the tape it points
    // to. Null is set first, and a kind the switch does not list stays Null.
    m_valid = true;
    m_type = Type::Null;
    switch (load<dom::element>(m_element).type()) {
        case dom::element_type::ARRAY: m_type = Type::Array; break;
        case dom::element_type::OBJECT: m_type = Type::Object; break;
        case dom::element_type::INT64: m_type = Type::Int; break;
        case dom::element_type::UINT64: m_type = Type::Uint; break;
        case dom::element_type::DOUBLE: m_type = Type::Double; break;
        case dom::element_type::STRING: m_type = Type::String; break;
        case dom::element_type::BOOL: m_type = Type::Bool; break;
        case dom::element_type::NULL_VALUE: break;
    }
}

bool JsonView::get_bool() const {
    bool b = false;
    // simdjson's get() returns an error code, so a true condition means the value is not a
    // boolean.
    if (m_valid && load<dom::element>(m_element).get_bool().get(b)) return false;
    return b;
}

std::int64_t JsonView::get_int() const {
    std::int64_t v = 0;
    // A value above the signed 64-bit range fails here and gives 0, as does a double. In
    // get_uint() a negative number gives 0 in the same way.
    if (m_valid && load<dom::element>(m_element).get_int64().get(v)) return 0;
    return v;
}

std::uint64_t JsonView::get_uint() const {
    std::uint64_t v = 0;
    if (m_valid && load<dom::element>(m_element).get_uint64().get(v)) return 0;
    return v;
}

double JsonView::get_double() const {
    switch (type()) {
        // Whole numbers are accepted as doubles too, so 3 reads as 3.0; beyond 2^53 the conversion
        // may round.
        case Type::Int: return double(get_int());
        case Type::Uint: return double(get_uint());
        case Type::Double: {
            double d = 0;
            if (load<dom::element>(m_element).get_double().get(d)) return 0;
            return d;
        }
        default: return 0;
    }
}

// The returned view points into the document's own string storage and is not a copy.
std::string_view JsonView::get_string() const {
    std::string_view s;
    if (m_valid && load<dom::element>(m_element).get_string().get(s)) return {};
    return s;
}

std::size_t JsonView::size() const {
    dom::element e = load<dom::element>(m_element);
    // Converting an element to the wrong container throws in simdjson, so m_type is checked before
    // the bytes are used as an array or object.
    if (m_type == Type::Array) return dom::array(e).size();
    if (m_type == Type::Object) return dom::object(e).size();
    return 0;
}

// For anything but an array or object, begin() and end() both return an Iterator left as
// constructed, and the two must compare equal for the loop to be empty.
JsonView::Iterator JsonView::begin() const {
    Iterator it;
    dom::element e = load<dom::element>(m_element);
    if (m_type == Type::Array) {
        store(it.m_it, dom::array(e).begin());
    } else if (m_type == Type::Object) {
        store(it.m_it, dom::object(e).begin());
        it.m_object = true;
    }
    return it;
}

JsonView::Iterator JsonView::end() const {
    Iterator it;
    dom::element e = load<dom::element>(m_element);
    if (m_type == Type::Array) {
        store(it.m_it, dom::array(e).end());
    } else if (m_type == Type::Object) {
        store(it.m_it, dom::object(e).end());
        it.m_object = true;
    }
    return it;
}

bool JsonView::Iterator::operator!=(const Iterator& o) const {
    // Compares the whole buffer, while store() writes only sizeof(T) bytes, so any bytes left over
    // must start out the same in both iterators.
    return std::memcmp(m_it, o.m_it, sizeof m_it) != 0;
}

JsonView::Iterator& JsonView::Iterator::operator++() {
    // m_object tells which kind of handle the bytes hold; loading the other kind would misread
    // them. The step passes over a whole nested value, not into it.
    if (m_object) {
        auto it = load<dom::object::iterator>(m_it);
        ++it;
        store(m_it, it);
    } else {
        auto it = load<dom::array::iterator>(m_it);
        ++it;
        store(m_it, it);
    }
    return *this;
}

JsonView JsonView::Iterator::operator*() const {
    JsonView v;
    if (m_object) store(v.m_element, load<dom::object::iterator>(m_it).value());
    else store(v.m_element, *load<dom::array::iterator>(m_it));
    v.made_valid();
    return v;
}

std::string_view JsonView::Iterator::key() const {
    return m_object ? load<dom::object::iterator>(m_it).key() : std::string_view();
}

// The search does not stop at a match, so the last duplicate wins: {"a":1,"a":2} gives 2 for "a",
// as in nlohmann's parser. A missing key and a present null can be told apart through found.
JsonView JsonView::find(std::string_view key, bool* found) const {
    JsonView out;
    bool any = false;
    if (is_object())
        for (auto it = begin(), e = end(); it != e; ++it)
            if (it.key() == key) {
                out = *it;
                any = true;
            }
    if (found) *found = any;
    return out;
}

// Walks from the start on each call, so reading a long list by index costs quadratic time; iterate
// instead. An index past the end, or a view that is not an array, gives a default view.
JsonView JsonView::operator[](std::size_t index) const {
    std::size_t i = 0;
    if (is_array())
        for (auto it = begin(), e = end(); it != e; ++it, ++i)
            if (i == index) return *it;
    return {};
}

// Going through nlohmann gives the same spelling as the range messages of json_to_float and
// json_to_int.
std::string JsonView::number_text() const {
    switch (type()) {
        case Type::Int: return nlohmann::json(get_int()).dump();
        case Type::Uint: return nlohmann::json(get_uint()).dump();
        case Type::Double: return nlohmann::json(get_double()).dump();
        default: return {};
    }
}

std::string JsonView::type_name() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return get_bool() ? "true" : "false";
        case Type::Int:
        case Type::Uint: return "the whole number " + number_text();
        case Type::Double: return "the number " + number_text();
        // dump() adds the quotes and escapes, so a line break in the text shows as \n and the
        // message stays on one line.
        case Type::String: return "the text " + nlohmann::json(std::string(get_string())).dump();
        case Type::Array: return "a list";
        case Type::Object: return "an object";
    }
    return "a value of another kind";
}

// ---- documents ------------------------------------------------------------------

struct JsonDocument::Impl {
    // Elements keep a pointer to this document, so it has to stay at one address while views
    // exist; root means something only while parsed is true.
    dom::document doc;
    dom::element root;
    bool parsed = false;
};

JsonDocument::JsonDocument() : m(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
JsonDocument::~JsonDocument() = default;

namespace {

// One parser per thread, its buffers kept for the next file (a scene's
// part files are read one after another); documents hold their own tape.
bool parse_into(std::size_t max_depth, dom::document& doc, std::string_view text, dom::element& root) {
    thread_local dom::parser parser;
    // The buffers are replaced only when the text is longer than they hold or the depth limit
    // differs; a 10 KB text after a 50 KB one reuses them. allocate() returns an error code, so
    // true is failure.
    if (parser.capacity() < text.size() || parser.max_depth() != max_depth)
        if (parser.allocate(std::max<std::size_t>(text.size(), 4096), max_depth)) return false;
    // simdjson reads in blocks past the end of the text, so it needs the spare bytes padded_string
    // adds; the false below tells it that the padding is already there.
    simdjson::padded_string padded(text);
    // The document keeps its own copy of the strings; the padded text can go.
    return !parser.parse_into_document(doc, padded.data(), padded.size(), false).get(root);
}

}  // namespace

bool JsonDocument::parse(std::string_view text, std::string& error) {
    // Cleared first, so that after a failed parse root() gives a default view and not one into a
    // half-written tape.
    m->parsed = false;
    if (parse_into(k_max_json_depth, m->doc, text, m->root)) {
        m->parsed = true;
        return true;
    }
    // Whatever simdjson refuses is worded by the settings reader, so that a
    // scene file and a record file fail alike. What only simdjson refuses
    // (an integer beyond 64 bits, read there as a double) is read through it.
    nlohmann::json j;
    // Failure here is the ordinary case of bad text, with error already filled in with line and
    // column.
    if (!parse_json_text(text, j, error)) return false;
    // The rewritten text differs where it matters: 18446744073709551616 comes out as
    // 1.8446744073709552e+19, which simdjson takes as a double. The eight spare levels leave room
    // in case the two parsers count nesting differently near the limit.
    if (parse_into(k_max_json_depth + 8, m->doc, j.dump(), m->root)) {
        m->parsed = true;
        return true;
    }
    error = "line 1, column 1: cannot be read";
    return false;
}

JsonView JsonDocument::root() const {
    JsonView v;
    // Before a successful parse there is no tape to point at, so the view is returned without
    // made_valid().
    if (!m->parsed) return v;
    store(v.m_element, m->root);
    v.made_valid();
    return v;
}

}  // namespace hs
