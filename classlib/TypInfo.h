#pragma once
/// @file
/// Published properties: what the form reader and writer may get and set by name. A property is
/// described once, next to its class, with the getter and setter the class already has.

#include "classlib/Events.h"
#include "classlib/Export.h"
#include "classlib/Object.h"
#include "classlib/SysUtils.h"

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace classlib {

class TPersistent;

/// What kind of value a published property holds, and so how a form file writes it.
enum class TPropKind {
    Integer,     ///< A whole number (a named one too, see IdentInt.h).
    Boolean,     ///< True or False.
    String,      ///< A quoted string.
    Enumeration, ///< One identifier of an enumeration.
    Set,         ///< A set of an enumeration's identifiers, [a, b].
    Strings,     ///< A list of strings, ( 'a' 'b' ).
    Class,       ///< A nested persistent object, stored as dotted properties.
    Method       ///< An event, stored as the name of a method of the root.
};

/// An enumeration's identifiers, indexed by ordinal.
struct PELORIN_CLASSLIB_EXPORT TEnumInfo {
    /// The enumeration's name, for messages ("TAlign").
    std::string TypeName;
    /// The identifiers, by ordinal.
    std::vector<std::string> Names;
    /// The ordinal of the identifier (ASCII case-insensitive); none for an unknown one.
    std::optional<int> OrdinalOf(std::string_view name) const;
};

/// Specialise for each published enumeration: static const TEnumInfo& Info().
template <class E> struct TEnumTraits;

/// An identifier as a form file holds it: the value of an enumeration property.
struct TIdent {
    std::string Name; ///< The identifier as written.
    /// Equal when the names are (with their case).
    bool operator==(const TIdent&) const = default;
};
/// A set as a form file holds it: identifiers in brackets.
struct TSetValue {
    std::vector<std::string> Names; ///< The identifiers, in the order written.
    /// Equal when the same names come in the same order.
    bool operator==(const TSetValue&) const = default;
};
/// A string list as a form file holds it.
struct TStringsValue {
    std::vector<std::string> Items; ///< The strings, in order.
    /// Equal when the same strings come in the same order.
    bool operator==(const TStringsValue&) const = default;
};
/// The value of a simple property as the form format carries it. Enumerations are identifiers.
using TValue = std::variant<std::int64_t, bool, std::string, TIdent, TSetValue, TStringsValue>;

/// One published property of a class: its name, kind and how to get and set it on an object of
/// the class. Made by MakeProp and its siblings.
struct TPropInfo {
    /// The property's name in form files.
    std::string Name;
    /// What the property holds; says which of the accessors below are set.
    TPropKind Kind = TPropKind::Integer;
    /// The enumeration of an Enumeration or Set property; null otherwise.
    const TEnumInfo* Enum = nullptr;

    /// Simple kinds: the object's value.
    std::function<TValue(const TObject&)> Get;
    /// Simple kinds: sets the object's value; raises Exception on a value out of range.
    std::function<void(TObject&, const TValue&)> Set;

    /// Class kind: the nested persistent object itself, whose own properties are stored dotted.
    std::function<TPersistent*(TObject&)> GetObject;

    /// Method kind: the stored method name ("" when unassigned or bound in code).
    std::function<std::string(const TObject&)> GetMethodName;
    /// Method kind: binds the event to a published method (the TEvent<...> the root component
    /// keeps under that name). Raises Exception when the method's signature is not the event's.
    std::function<void(TObject&, const std::any& method, const std::string& methodName)> SetMethod;

    /// Written when the value differs from the default; a property without one is always written.
    std::optional<TValue> Default;
    /// An extra storage rule; a property is written only when this (if set) says so.
    std::function<bool(const TObject&)> Stored;
};

namespace detail {

template <class T> struct TPropTraits;

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct TPropTraits<T> {
    static constexpr TPropKind Kind = TPropKind::Integer;
    static const TEnumInfo* Enum() { return nullptr; }
    static TValue ToValue(T v) { return static_cast<std::int64_t>(v); }
    static T FromValue(const TValue& value) {
        const auto* n = std::get_if<std::int64_t>(&value);
        if (!n)
            throw Exception("Integer value expected");
        if (*n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (*n > 0 && static_cast<std::uint64_t>(*n) > std::numeric_limits<T>::max()))
            throw Exception("Value " + std::to_string(*n) + " out of range");
        return static_cast<T>(*n);
    }
};

template <> struct TPropTraits<bool> {
    static constexpr TPropKind Kind = TPropKind::Boolean;
    static const TEnumInfo* Enum() { return nullptr; }
    static TValue ToValue(bool v) { return v; }
    static bool FromValue(const TValue& value) {
        const auto* b = std::get_if<bool>(&value);
        if (!b)
            throw Exception("Boolean value expected");
        return *b;
    }
};

template <> struct TPropTraits<std::string> {
    static constexpr TPropKind Kind = TPropKind::String;
    static const TEnumInfo* Enum() { return nullptr; }
    static TValue ToValue(const std::string& v) { return v; }
    static std::string FromValue(const TValue& value) {
        const auto* s = std::get_if<std::string>(&value);
        if (!s)
            throw Exception("String value expected");
        return *s;
    }
};

template <> struct TPropTraits<std::vector<std::string>> {
    static constexpr TPropKind Kind = TPropKind::Strings;
    static const TEnumInfo* Enum() { return nullptr; }
    static TValue ToValue(const std::vector<std::string>& v) { return TStringsValue{v}; }
    static std::vector<std::string> FromValue(const TValue& value) {
        const auto* s = std::get_if<TStringsValue>(&value);
        if (!s)
            throw Exception("String list expected");
        return s->Items;
    }
};

template <class E>
requires std::is_enum_v<E>
struct TPropTraits<E> {
    static constexpr TPropKind Kind = TPropKind::Enumeration;
    static const TEnumInfo* Enum() { return &TEnumTraits<E>::Info(); }
    static TValue ToValue(E v) {
        const auto& names = TEnumTraits<E>::Info().Names;
        const auto ordinal = static_cast<std::size_t>(v);
        return TIdent{ordinal < names.size() ? names[ordinal] : std::to_string(ordinal)};
    }
    static E FromValue(const TValue& value) {
        const auto* id = std::get_if<TIdent>(&value);
        if (!id)
            throw Exception("Identifier of " + TEnumTraits<E>::Info().TypeName + " expected");
        const auto ordinal = TEnumTraits<E>::Info().OrdinalOf(id->Name);
        if (!ordinal)
            throw Exception("Invalid property value " + id->Name + " for " +
                            TEnumTraits<E>::Info().TypeName);
        return static_cast<E>(*ordinal);
    }
};

template <class E> struct TPropTraits<std::set<E>> {
    static constexpr TPropKind Kind = TPropKind::Set;
    static const TEnumInfo* Enum() { return &TEnumTraits<E>::Info(); }
    static TValue ToValue(const std::set<E>& v) {
        TSetValue set;
        for (E e : v)
            set.Names.push_back(std::get<TIdent>(TPropTraits<E>::ToValue(e)).Name);
        return set;
    }
    static std::set<E> FromValue(const TValue& value) {
        const auto* s = std::get_if<TSetValue>(&value);
        if (!s)
            throw Exception("Set of " + TEnumTraits<E>::Info().TypeName + " expected");
        std::set<E> result;
        for (const auto& name : s->Names)
            result.insert(TPropTraits<E>::FromValue(TIdent{name}));
        return result;
    }
};

} // namespace detail

/// A property of class C of type T with a getter and a setter of the class, written when it
/// differs from the default, if one is given.
template <class C, class T, class G, class S>
TPropInfo MakeProp(std::string name, G getter, S setter, std::optional<T> defaultValue = {}) {
    using Traits = detail::TPropTraits<T>;
    TPropInfo info;
    info.Name = std::move(name);
    info.Kind = Traits::Kind;
    info.Enum = Traits::Enum();
    info.Get = [getter](const TObject& o) {
        return Traits::ToValue(std::invoke(getter, static_cast<const C&>(o)));
    };
    info.Set = [setter](TObject& o, const TValue& v) {
        std::invoke(setter, static_cast<C&>(o), Traits::FromValue(v));
    };
    if (defaultValue)
        info.Default = Traits::ToValue(*defaultValue);
    return info;
}

/// A property of class C that reads and writes a field directly.
template <class C, class T>
TPropInfo MakeFieldProp(std::string name, T C::*field, std::optional<T> defaultValue = {}) {
    return MakeProp<C, T>(
        std::move(name), [field](const C& c) -> T { return c.*field; },
        [field](C& c, T v) { c.*field = std::move(v); }, std::move(defaultValue));
}

/// A nested persistent object of class T in class C, got with the getter and stored as dotted
/// properties.
template <class C, class T, class G> TPropInfo MakeObjectProp(std::string name, G getter) {
    TPropInfo info;
    info.Name = std::move(name);
    info.Kind = TPropKind::Class;
    info.GetObject = [getter](TObject& o) -> TPersistent* {
        return std::invoke(getter, static_cast<C&>(o));
    };
    return info;
}

/// An event property on an event field of class C.
template <class C, class... Args>
TPropInfo MakeEventProp(std::string name, TEvent<Args...> C::*field) {
    TPropInfo info;
    info.Name = name;
    info.Kind = TPropKind::Method;
    info.GetMethodName = [field](const TObject& o) {
        const auto& event = static_cast<const C&>(o).*field;
        return event.Assigned() ? event.MethodName() : std::string();
    };
    info.SetMethod = [field, name](TObject& o, const std::any& method,
                                   const std::string& methodName) {
        const auto* event = std::any_cast<TEvent<Args...>>(&method);
        if (!event)
            throw Exception("Method " + methodName + " does not match the type of " + name);
        static_cast<C&>(o).*field = *event;
    };
    return info;
}

} // namespace classlib
