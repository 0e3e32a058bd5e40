#pragma once
// Scene files are parsed with simdjson into its flat tape and read from
// there straight into the objects and their fields, with no tree of JSON
// values built and copied on the way. JsonView is one value of such a
// parsed file, small enough to pass by value; it stays valid while its
// JsonDocument lives. Only platform/json_view.cpp sees simdjson itself.
//
// Messages keep the words of the JSON reader for settings and records
// (platform/json_text.h): the same syntax-error text with its line and
// column, the same names of values ("the whole number 3", "the text \"x\"").
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace hs {

class JsonDocument;

class JsonView {
public:
    enum class Type : unsigned char { Null, Bool, Int, Uint, Double, String, Array, Object };

    JsonView() = default;
    Type type() const { return m_type; }  // read once, when the view is made
    bool is_null() const { return type() == Type::Null; }
    bool is_boolean() const { return type() == Type::Bool; }
    bool is_number_integer() const { return type() == Type::Int || type() == Type::Uint; }
    bool is_number_unsigned() const { return type() == Type::Uint; }
    bool is_number() const { return is_number_integer() || type() == Type::Double; }
    bool is_string() const { return type() == Type::String; }
    bool is_array() const { return type() == Type::Array; }
    bool is_object() const { return type() == Type::Object; }

    bool get_bool() const;
    std::int64_t get_int() const;    // Int
    std::uint64_t get_uint() const;  // Uint
    double get_double() const;       // any number
    std::string_view get_string() const;
    // As nlohmann's get<T>(), so that a field's reader is written once for
    // both kinds of value.
    template <class T>
    T get() const {
        if constexpr (std::is_same_v<T, bool>) return get_bool();
        else if constexpr (std::is_same_v<T, std::string>) return std::string(get_string());
        else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(get_double());
        else if constexpr (std::is_unsigned_v<T>) return static_cast<T>(get_uint());
        else return static_cast<T>(get_int());
    }
    std::string dump() const { return number_text(); }  // numbers only

    // Arrays and objects: their entries in the order written.
    std::size_t size() const;
    class Iterator {
    public:
        bool operator!=(const Iterator& o) const;
        Iterator& operator++();
        JsonView operator*() const;  // the value (of an array entry or an object member)
        std::string_view key() const;  // object members
    private:
        friend class JsonView;
        alignas(8) unsigned char m_it[16] = {};
        bool m_object = false;
    };
    Iterator begin() const;
    Iterator end() const;
    // An object's member by key (the last one written, as a later key
    // replaces an earlier one); a view of type Null and `found` false when
    // there is none.
    JsonView find(std::string_view key, bool* found = nullptr) const;
    JsonView operator[](std::string_view key) const { return find(key); }
    // An array's entry (walks the array: for short lists such as a vector).
    JsonView operator[](std::size_t index) const;
    bool contains(std::string_view key) const {
        bool f = false;
        find(key, &f);
        return f;
    }

    // How a message names this value (as json_type_name does).
    std::string type_name() const;
    // The number as the settings reader writes it ("1e+308", "3").
    std::string number_text() const;

private:
    friend class JsonDocument;
    void made_valid();  // after m_element is set: marks the view valid and reads its type
    alignas(8) unsigned char m_element[16] = {};
    bool m_valid = false;
    Type m_type = Type::Null;
};

// One parsed file; its views live as long as it does.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // False with `error` as parse_json_text words it ("line 3, column 7:
    // syntax error ..."); nesting deeper than k_max_json_depth and numbers no
    // double holds are refused as there.
    bool parse(std::string_view text, std::string& error);
    JsonView root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace hs
