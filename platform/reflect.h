#pragma once
// Reflection of component types: fields, class-level fields, operations and
// routines, each declared once in a class's static describe():
//
//   static void describe(ComponentType<Door>& t) {
//       t.field("isOpen", &Door::isOpen)
//        .operation("dooropen", &Door::dooropen)
//        .routine("Swing", &Door::Swing);
//   }
//
// Scene files, the scenario runner and bindings reach everything by name
// through this table.
#include <array>
#include <atomic>
#include <charconv>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/json_text.h"
#include "platform/object.h"
#include "platform/value.h"

namespace hs {

class Routine;
class LoadContext;
class RecordInfo;

// How one C++ type is read from a scene file and read or set by name.
class Codec {
public:
    virtual ~Codec() = default;
    virtual ValueKind kind() const = 0;
    virtual std::string describe() const = 0;  // "int", "list of GameObject", ...
    virtual void read_json(void* p, const nlohmann::json& j, LoadContext& ctx) const = 0;
    // The same from a scene file being loaded (the same rules and messages).
    virtual void read_view(void* p, const JsonView& j, LoadContext& ctx) const = 0;
    virtual nlohmann::ordered_json write_json(const void* p) const = 0;
    // Read and set by name; set takes what fits() lets through for kind().
    virtual Value get(const void*) const { return {}; }
    virtual bool set(void*, const Value&) const { return false; }
    // References: the object referred to (a component's owner for component
    // references), or null.
    virtual GameObject* object(const void*) const { return nullptr; }
    // Component references: the component referred to, or null.
    virtual Component* component(const void*) const { return nullptr; }
    // Lists.
    virtual std::size_t size(const void*) const { return 0; }
    virtual void* at(void*, std::size_t) const { return nullptr; }
    virtual const Codec* element() const { return nullptr; }
    // Records.
    virtual const RecordInfo* record() const { return nullptr; }
    // True when the value counts as "empty" for a required field.
    virtual bool empty(const void*) const { return false; }
};

template <class T> const Codec& codec_of();

// Whether a scene must set a field (validate reports an empty required one).
enum class FieldNeed { Optional, Required };

struct FieldInfo {
    std::string name;
    const Codec* codec = nullptr;
    std::function<void*(void* owner)> address;  // owner: the component or record
    bool is_static = false;
    bool required = false;
    std::function<void()> reset;  // class-level fields: back to the initial value
    std::function<void(void* owner)> after_set;  // keeps invariants (a clamp) after a set by name
    void* static_address = nullptr;
    void* locate(void* owner) const { return is_static ? static_address : address(owner); }
};

class RecordInfo {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

// Plain records (VehicalSetting, an Objective, ...) describe their members.
template <class R>
class RecordType {
public:
    explicit RecordType(RecordInfo& info) : m_info(info) {}
    template <class V>
    RecordType& field(std::string name, V R::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codec_of<V>();
        f.address = [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

private:
    RecordInfo& m_info;
};

template <class R>
concept DescribedRecord = requires(RecordType<R>& r) { R::describe(r); };

template <class R>
const RecordInfo& record_of() {
    static const RecordInfo info = [] {
        RecordInfo i;
        RecordType<R> t(i);
        R::describe(t);
        return i;
    }();
    return info;
}

// Enumerations read from scene files by name.
template <class E> struct EnumNames;  // specialise: static constexpr std::array names{...}
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// Whether a registered operation or routine is a given member function: how
// a start or delayed call written with a member pointer finds the name it was
// registered under. Empty for operations written as lambdas.
using MemberTest = std::function<bool(const std::type_info&, const void*)>;

namespace detail {
template <class F>
MemberTest member_test(F fn) {
    return [fn](const std::type_info& t, const void* p) { return t == typeid(F) && *static_cast<const F*>(p) == fn; };
}
}  // namespace detail

struct OperationInfo {
    std::string name;
    ValueKind param = ValueKind::None;  // what its one argument is; None: it takes none
    std::function<void(Component&, const Value&)> call;
    MemberTest is_member;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> make;
    MemberTest is_member;
};

class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<FieldInfo> static_fields;
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;
    // The class-level reference the type publishes its live instance in
    // (declared with shared_instance), or empty.
    std::string shared_instance;
    bool has_update = false, has_fixed_update = false, has_late_update = false;

    const FieldInfo* find_field(std::string_view n) const;   // instance, then class-level
    const FieldInfo* find_static_field(std::string_view n) const;
    // The operation by name; with an argument, the overload taking one.
    const OperationInfo* find_operation(std::string_view n, bool with_arg) const;
    const OperationInfo* find_operation(std::string_view n) const;
    const RoutineInfo* find_routine(std::string_view n) const;
    // The operation or routine registered for a member function, or null.
    template <class F>
    const OperationInfo* find_operation_of(F fn) const {
        return find_member(operations, fn);
    }
    template <class F>
    const RoutineInfo* find_routine_of(F fn) const {
        return find_member(routines, fn);
    }

private:
    template <class List, class F>
    static const typename List::value_type* find_member(const List& list, F fn) {
        // Later registrations (a subclass's own) win over inherited ones.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->is_member && it->is_member(typeid(F), &fn)) return &*it;
        return nullptr;
    }
};

// Where a call's argument comes from: written with the call, or the value of
// the control that fires it (a slider's, a toggle's).
enum class ArgumentFrom { Call, Control };

// Why `operation` cannot be called on a script of type `t` (named `script` in
// the message) with `arg` (none: without one), as the engine picks the
// operation and converts the argument; empty when it can. Validate and the
// scenario runner check calls with it, so they reject a wrong one alike:
// "DemoCounter.AddAmount takes a whole number, not \"two\"".
std::string call_problem(const TypeInfo& t, std::string_view script, std::string_view operation, const Value& arg,
                         ArgumentFrom from = ArgumentFrom::Call);

class TypeRegistry {
public:
    static TypeRegistry& get();
    void add(TypeInfo* info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    // Every class-level field back to its initial value (a new run).
    void reset_statics() const;
    void add_reset(std::function<void()> fn) { m_extra_resets.push_back(std::move(fn)); }

private:
    std::map<std::string, TypeInfo*, std::less<>> m_types;
    // The same by a hash of the name (keys view m_types' own), for the
    // lookups a scene load and scripts make by the thousand.
    std::unordered_map<std::string_view, TypeInfo*> m_by_name;
    std::vector<std::function<void()>> m_extra_resets;
};

template <class T>
TypeInfo& type_info_storage() {
    static TypeInfo info;
    return info;
}

template <class T>
const TypeInfo& type_of() { return type_info_storage<T>(); }

namespace detail {

// What an operation's parameter of C++ type P takes.
template <class P>
constexpr ValueKind param_kind() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>) return ValueKind::Bool;
    else if constexpr (std::is_integral_v<D>) return ValueKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ValueKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ValueKind::Text;
    else if constexpr (std::is_pointer_v<D>) return ValueKind::Object;
    else static_assert(sizeof(D) == 0, "unsupported operation argument type");
}

[[noreturn]] void throw_bad_argument(const std::string& why);

// The argument as the parameter's C++ type, by the rule of fits().
template <class P>
std::remove_cvref_t<P> convert_arg(const Value& a) {
    using D = std::remove_cvref_t<P>;
    constexpr ValueKind kind = param_kind<P>();
    if (!fits(a, kind) || (kind == ValueKind::Object && !a.object))
        throw_bad_argument("expected " + kind_phrase(kind) + ", got " + a.to_string());
    if constexpr (std::is_same_v<D, bool>) {
        return to_bool(a);
    } else if constexpr (std::is_integral_v<D>) {
        return static_cast<D>(to_int(a));
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(to_float(a));
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return a.s;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        return a.object.get();
    } else {
        using C = std::remove_pointer_t<D>;
        if (C* c = a.object->template get_component<C>()) return c;
        throw_bad_argument("object " + a.object->path() + " has no " + type_of<C>().name);
    }
}

}  // namespace detail

template <class T>
class ComponentType {
public:
    explicit ComponentType(TypeInfo& info) : m_info(info) {}

    template <class V>
    ComponentType& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codec_of<V>();
        f.address = [member](void* owner) -> void* {
            return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
        };
        m_info.fields.push_back(std::move(f));
        m_last = &m_info.fields.back();
        return *this;
    }

    // A class-level field: one value for the whole run, reset to the value it
    // had when the type was registered at every new run.
    template <class V>
    ComponentType& static_field(std::string name, V* address) {
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codec_of<V>();
        f.is_static = true;
        f.static_address = address;
        f.reset = [address, initial = *address] { *address = initial; };
        m_info.static_fields.push_back(std::move(f));
        m_last = &m_info.static_fields.back();
        return *this;
    }

    // The class-level reference where the type publishes its live instance
    // (Game_Controller::instance, AdsManager::Instance): what a call by the
    // type's name reaches first. Declared like any class-level field.
    template <class V>
    ComponentType& shared_instance(std::string name, Ref<V>* address) {
        m_info.shared_instance = name;
        return static_field(std::move(name), address);
    }

    // Runs after the field declared last is set by name (scene file, scenario).
    ComponentType& after_set(void (T::*fn)()) {
        if (m_last) m_last->after_set = [fn](void* owner) { (static_cast<T*>(static_cast<Component*>(owner))->*fn)(); };
        return *this;
    }

    // The field declared last must be set in the scene.
    ComponentType& required() {
        if (m_last) m_last->required = true;
        return *this;
    }

    ComponentType& operation(std::string name, void (T::*fn)()) {
        return add_op(
            std::move(name), ValueKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); },
            detail::member_test(fn));
    }
    template <class P>
    ComponentType& operation(std::string name, void (T::*fn)(P)) {
        return add_op(
            std::move(name), detail::param_kind<P>(),
            [fn](Component& c, const Value& a) { (static_cast<T&>(c).*fn)(detail::convert_arg<P>(a)); },
            detail::member_test(fn));
    }
    // Operations written as lambdas, for overloads or small glue.
    template <class F>
        requires std::is_invocable_v<F, T&>
    ComponentType& operation(std::string name, F fn) {
        return add_op(std::move(name), ValueKind::None, [fn](Component& c, const Value&) { fn(static_cast<T&>(c)); });
    }
    template <class P, class F>
    ComponentType& operation_with(std::string name, F fn) {
        return add_op(std::move(name), detail::param_kind<P>(), [fn](Component& c, const Value& a) {
            fn(static_cast<T&>(c), detail::convert_arg<P>(a));
        });
    }

    ComponentType& routine(std::string name, Routine (T::*fn)());

    // Declares, at this place in the list, what a helper shared by several
    // types declares for them: `.with(LevelSettings<GameObject>::describe_audio<G>)`.
    template <class F>
        requires std::is_invocable_v<F, ComponentType&>
    ComponentType& with(F&& declare) {
        declare(*this);
        return *this;
    }

    // Take over the fields and operations of a registered base class.
    template <class B>
    ComponentType& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = type_of<B>();
        m_info.fields.insert(m_info.fields.begin(), b.fields.begin(), b.fields.end());
        m_info.operations.insert(m_info.operations.begin(), b.operations.begin(), b.operations.end());
        m_info.routines.insert(m_info.routines.begin(), b.routines.begin(), b.routines.end());
        return *this;
    }

private:
    ComponentType& add_op(std::string name, ValueKind param, std::function<void(Component&, const Value&)> call,
                          MemberTest is_member = {}) {
        m_info.operations.push_back({std::move(name), param, std::move(call), std::move(is_member)});
        return *this;
    }
    TypeInfo& m_info;
    FieldInfo* m_last = nullptr;
};

template <class T>
concept DescribedComponent = requires(ComponentType<T>& t) { T::describe(t); };

// Registers T under a name (once). Abstract bases are registered with
// create left empty.
template <class T>
const TypeInfo& register_component(std::string name) {
    TypeInfo& info = type_info_storage<T>();
    if (!info.name.empty()) return info;
    info.name = std::move(name);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info.has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
    info.has_late_update = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
    if constexpr (DescribedComponent<T>) {
        ComponentType<T> t(info);
        T::describe(t);
    }
    TypeRegistry::get().add(&info);
    return info;
}

// ---- codecs ---------------------------------------------------------------

class LoadContext {
public:
    explicit LoadContext(std::string file) : m_file(std::move(file)) {}
    virtual ~LoadContext() = default;
    // Where the value being read sits, for messages ("Canvas/Pause: Game_Controller.PausePanel").
    // Kept as one text with the length before each part, so that a part
    // pushed and popped for every field of a scene costs no allocation.
    void push(std::string_view part) {
        m_marks.push_back(m_where.size());
        m_where += part;
    }
    void push(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {}) {
        m_marks.push_back(m_where.size());
        ((m_where += a) += b) += c;
        m_where += d;
    }
    void pop() {
        m_where.resize(m_marks.back());
        m_marks.pop_back();
    }
    const std::string& where() const { return m_where; }
    void error(const std::string& message);
    const std::vector<std::string>& errors() const { return m_errors; }
    const std::string& file() const { return m_file; }
    // References are resolved after every object exists.
    virtual void defer_reference(std::function<void(LoadContext&)> fixup) = 0;
    virtual GameObject* resolve_path(std::string_view path) = 0;
    // A reference by object path, the common case, deferred without an
    // allocation of its own: the path and where() are kept in one text of
    // the context. A path that names no object is reported here; otherwise
    // `resolve` is called with the object while where() reads as it did here.
    using ResolvePath = void (*)(void* ref, GameObject& found, std::string_view path, LoadContext& c);
    void defer_path(void* ref, std::string_view path, ResolvePath resolve);
    void run_fixups();
    // Scenes made of several files: later messages name this file.
    void set_file(std::string file) { m_file = std::move(file); }

protected:
    std::vector<std::function<void(LoadContext&)>> m_fixups;

private:
    struct Kept {
        std::size_t at = 0, size = 0;
    };
    struct PathRef {
        void* ref;
        Kept path, where;
        ResolvePath resolve;
    };
    Kept keep(std::string_view text);
    std::string_view kept(Kept k) const { return std::string_view(m_kept).substr(k.at, k.size); }
    void resolve_kept(std::size_t i);

    std::string m_file;
    std::string m_where;
    std::vector<std::size_t> m_marks;
    std::vector<std::string> m_errors;
    std::string m_kept;  // the paths and places of deferred references, end to end
    std::vector<PathRef> m_paths;
};

std::string json_type_name(const nlohmann::json& j);
inline std::string json_type_name(const JsonView& j) { return j.type_name(); }

// A codec's reader is written once, as a template over the kind of value.
#define HS_CODEC_READERS                                                                                       \
    void read_json(void* p, const nlohmann::json& j, LoadContext& ctx) const override { read(p, j, ctx); }  \
    void read_view(void* p, const JsonView& j, LoadContext& ctx) const override { read(p, j, ctx); }

namespace detail {

template <class T>
class NumberCodec final : public Codec {
public:
    ValueKind kind() const override {
        if constexpr (std::is_same_v<T, bool>) return ValueKind::Bool;
        else if constexpr (std::is_integral_v<T>) return ValueKind::Int;
        else return ValueKind::Float;
    }
    std::string describe() const override {
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_integral_v<T>) return "int";
        else return "float";
    }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        T& v = *static_cast<T*>(p);
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) { v = j.template get<bool>(); return; }
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_integer()) {
                std::string why;
                if (!json_to_int(j, v, why)) ctx.error(why);
                return;
            }
        } else if constexpr (std::is_same_v<T, float>) {
            if (j.is_number()) {
                std::string why;
                if (!json_to_float(j, v, why)) ctx.error(why);
                return;
            }
        } else {
            if (j.is_number()) { v = static_cast<T>(j.template get<double>()); return; }
        }
        ctx.error("expected " + describe() + ", got " + json_type_name(j));
    }
    nlohmann::ordered_json write_json(const void* p) const override { return *static_cast<const T*>(p); }
    Value get(const void* p) const override {
        T v = *static_cast<const T*>(p);
        if constexpr (std::is_same_v<T, bool>) return Value::of_bool(v);
        else if constexpr (std::is_integral_v<T>) return Value::of_int(static_cast<long long>(v));
        else return Value::of_float(static_cast<double>(v));
    }
    bool set(void* p, const Value& s) const override {
        if (!fits(s, kind())) return false;
        T& v = *static_cast<T*>(p);
        if constexpr (std::is_same_v<T, bool>) v = to_bool(s);
        else if constexpr (std::is_integral_v<T>) v = static_cast<T>(to_int(s));
        else v = static_cast<T>(to_float(s));
        return true;
    }
};

class StringCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::Text; }
    std::string describe() const override { return "text"; }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        if (j.is_string()) *static_cast<std::string*>(p) = j.template get<std::string>();
        else ctx.error("expected a text, got " + json_type_name(j));
    }
    nlohmann::ordered_json write_json(const void* p) const override { return *static_cast<const std::string*>(p); }
    Value get(const void* p) const override { return Value::of_text(*static_cast<const std::string*>(p)); }
    bool set(void* p, const Value& s) const override;
    bool empty(const void* p) const override { return static_cast<const std::string*>(p)->empty(); }
};

template <int N>
class VecCodec final : public Codec {
public:
    using V = glm::vec<N, float>;
    ValueKind kind() const override { return N == 2 ? ValueKind::Vec2 : N == 3 ? ValueKind::Vec3 : ValueKind::Color; }
    std::string describe() const override { return "list of " + std::to_string(N) + " numbers"; }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        if (!j.is_array() || j.size() != N) { ctx.error("expected " + describe() + ", got " + json_type_name(j)); return; }
        V v;
        int i = 0;
        for (const auto& e : j) {  // one pass: a scene file's list is not indexed in place
            if (!e.is_number()) { ctx.error("expected " + describe() + ", got " + json_type_name(e) + " in it"); return; }
            std::string why;
            if (!json_to_float(e, v[i++], why)) { ctx.error(why); return; }
        }
        *static_cast<V*>(p) = v;
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        const V& v = *static_cast<const V*>(p);
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <class E>
class EnumCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::Enum; }
    std::string describe() const override {
        std::string s = "one of";
        for (auto n : EnumNames<E>::names) s += std::string(" \"") + n + "\"";
        return s;
    }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        if (j.is_string()) {
            auto& names = EnumNames<E>::names;
            const std::string text = j.template get<std::string>();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (text == names[i]) { *static_cast<E*>(p) = static_cast<E>(i); return; }
        }
        ctx.error("expected " + describe() + ", got " +
                  (j.is_string() ? "\"" + j.template get<std::string>() + "\"" : json_type_name(j)));
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        return std::string(EnumNames<E>::names[static_cast<std::size_t>(*static_cast<const E*>(p))]);
    }
    Value get(const void* p) const override {
        return Value::of_text(std::string(EnumNames<E>::names[static_cast<std::size_t>(*static_cast<const E*>(p))]));
    }
    bool set(void* p, const Value& s) const override {
        if (!fits(s, ValueKind::Enum)) return false;
        auto& names = EnumNames<E>::names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (s.s == names[i]) { *static_cast<E*>(p) = static_cast<E>(i); return true; }
        return false;
    }
};

// Reads "Path/To/Object" into a reference; component references take the
// component of that type on the object.
template <class T>
class RefCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::Object; }
    std::string describe() const override {
        if constexpr (std::is_same_v<T, GameObject>) return "reference to an object";
        else return "reference to a " + type_of<T>().name;
    }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        auto& ref = *static_cast<Ref<T>*>(p);
        if (j.is_null()) { ref = nullptr; return; }
        if (!j.is_string()) { ctx.error("expected " + describe() + " (an object path), got " + json_type_name(j)); return; }
        if constexpr (std::is_same_v<J, JsonView>) ctx.defer_path(p, j.get_string(), &resolve);
        else ctx.defer_path(p, j.template get_ref<const std::string&>(), &resolve);
    }
    static void resolve(void* p, GameObject& o, std::string_view path, LoadContext& c) {
        auto& r = *static_cast<Ref<T>*>(p);
        if constexpr (std::is_same_v<T, GameObject>) {
            r = &o;
        } else {
            T* comp = o.template get_component<T>();
            if (!comp) {
                c.error("reference \"" + std::string(path) + "\" has no " + type_of<T>().name);
                return;
            }
            r = comp;
        }
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        GameObject* o = object(p);
        return o ? nlohmann::ordered_json(o->path()) : nlohmann::ordered_json(nullptr);
    }
    GameObject* object(const void* p) const override {
        T* t = static_cast<const Ref<T>*>(p)->get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return t;
        else return t->owner();
    }
    Component* component(const void* p) const override {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<const Ref<T>*>(p)->get();
        else return nullptr;
    }
    bool empty(const void* p) const override { return !*static_cast<const Ref<T>*>(p); }
    // The path of the object referred to; none when empty.
    Value get(const void* p) const override {
        GameObject* o = object(p);
        if (!o) return {};
        return Value::of_text(o->path());
    }
};

template <class E>
class ListCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::List; }
    std::string describe() const override { return "list of " + codec_of<E>().describe(); }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        auto& v = *static_cast<std::vector<E>*>(p);
        if (!j.is_array()) { ctx.error("expected " + describe() + ", got " + json_type_name(j)); return; }
        v.clear();
        v.resize(j.size());
        std::size_t i = 0;
        for (const auto& e : j) {
            char digits[24];
            ctx.push("[", std::string_view(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, i).ptr - digits)), "]");
            if constexpr (std::is_same_v<J, JsonView>) codec_of<E>().read_view(&v[i], e, ctx);
            else codec_of<E>().read_json(&v[i], e, ctx);
            ctx.pop();
            ++i;
        }
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        auto& v = *static_cast<const std::vector<E>*>(p);
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (auto& e : v) a.push_back(codec_of<E>().write_json(&e));
        return a;
    }
    std::size_t size(const void* p) const override { return static_cast<const std::vector<E>*>(p)->size(); }
    void* at(void* p, std::size_t i) const override {
        auto& v = *static_cast<std::vector<E>*>(p);
        return i < v.size() ? &v[i] : nullptr;
    }
    const Codec* element() const override { return &codec_of<E>(); }
    bool empty(const void* p) const override { return static_cast<const std::vector<E>*>(p)->empty(); }
};

// Whether the member at `it` is given again later in its object.
template <class It>
bool given_again(It it, const It& end) {
    const std::string_view key(it.key());
    for (++it; it != end; ++it)
        if (std::string_view(it.key()) == key) return true;
    return false;
}

template <class R>
class RecordCodec final : public Codec {
public:
    ValueKind kind() const override { return ValueKind::Record; }
    std::string describe() const override { return "record"; }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        if (!j.is_object()) { ctx.error("expected a record (an object of members), got " + json_type_name(j)); return; }
        const RecordInfo& info = record_of<R>();
        // A member given twice: the last one counts, as for a component's
        // fields (reading both would read a list again under references
        // already waiting to be filled in).
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (given_again(it, j.end())) continue;
            const std::string key(it.key());
            const FieldInfo* f = info.find(key);
            ctx.push("." + key);
            if (!f) ctx.error("unknown member \"" + key + "\"");
            else if constexpr (std::is_same_v<J, JsonView>) f->codec->read_view(f->address(p), *it, ctx);
            else f->codec->read_json(f->address(p), *it, ctx);
            ctx.pop();
        }
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        // Members in declaration order.
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (auto& f : record_of<R>().fields) o[f.name] = f.codec->write_json(f.address(const_cast<void*>(p)));
        return o;
    }
    const RecordInfo* record() const override { return &record_of<R>(); }
};

// A value that another thread may write (a start-up check finishing off the
// main thread): read and set by name like the plain value, one load or store
// at a time.
template <class T>
class AtomicCodec final : public Codec {
public:
    ValueKind kind() const override { return codec_of<T>().kind(); }
    std::string describe() const override { return codec_of<T>().describe(); }
    HS_CODEC_READERS
    template <class J>
    void read(void* p, const J& j, LoadContext& ctx) const {
        auto& a = *static_cast<std::atomic<T>*>(p);
        T v = a.load();
        if constexpr (std::is_same_v<J, JsonView>) codec_of<T>().read_view(&v, j, ctx);
        else codec_of<T>().read_json(&v, j, ctx);
        a.store(v);
    }
    nlohmann::ordered_json write_json(const void* p) const override {
        const T v = static_cast<const std::atomic<T>*>(p)->load();
        return codec_of<T>().write_json(&v);
    }
    Value get(const void* p) const override {
        const T v = static_cast<const std::atomic<T>*>(p)->load();
        return codec_of<T>().get(&v);
    }
    bool set(void* p, const Value& s) const override {
        auto& a = *static_cast<std::atomic<T>*>(p);
        T v = a.load();
        if (!codec_of<T>().set(&v, s)) return false;
        a.store(v);
        return true;
    }
};

template <class T> struct is_atomic : std::false_type {};
template <class T> struct is_atomic<std::atomic<T>> : std::true_type { using type = T; };
template <class T> struct is_ref : std::false_type {};
template <class T> struct is_ref<Ref<T>> : std::true_type { using type = T; };
template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type { using type = T; };

}  // namespace detail

// Fields that hold a loose value (a binding's argument).
const Codec& value_codec();

template <class T>
const Codec& codec_of() {
    if constexpr (std::is_same_v<T, Value>) {
        return value_codec();
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const detail::StringCodec c;
        return c;
    } else if constexpr (NamedEnum<T>) {
        static const detail::EnumCodec<T> c;
        return c;
    } else if constexpr (std::is_arithmetic_v<T>) {
        static const detail::NumberCodec<T> c;
        return c;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        static const detail::VecCodec<2> c;
        return c;
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        static const detail::VecCodec<3> c;
        return c;
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        static const detail::VecCodec<4> c;
        return c;
    } else if constexpr (detail::is_atomic<T>::value) {
        static const detail::AtomicCodec<typename detail::is_atomic<T>::type> c;
        return c;
    } else if constexpr (detail::is_ref<T>::value) {
        static const detail::RefCodec<typename detail::is_ref<T>::type> c;
        return c;
    } else if constexpr (detail::is_vector<T>::value) {
        static const detail::ListCodec<typename detail::is_vector<T>::type> c;
        return c;
    } else if constexpr (DescribedRecord<T>) {
        static const detail::RecordCodec<T> c;
        return c;
    } else {
        static_assert(sizeof(T) == 0, "no codec for this field type: give it a static describe(RecordType<T>&)");
    }
}

}  // namespace hs
