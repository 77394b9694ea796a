// Records: a struct lists its fields once, and that list gives its JSON reader and writer.
//
//   struct AppRef {
//     std::string id;
//     std::string name = "?";
//
//     static constexpr auto record() {
//       return Record{"AppRef", required("id", &AppRef::id), field("name", &AppRef::name)};
//     }
//   };
//
// Fields may be booleans, numbers, texts, paths, JSON values, other records, and optionals, vectors
// and text-keyed maps of these. An enum names its values, in order, in a function beside it:
//
//   constexpr auto enum_names(Mode) { return std::array{"rule", "global"}; }
//
// Unknown keys are ignored; a key given twice is an error.
#pragma once

#include <array>
#include <limits>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "base/path.h"

namespace zelvik {

enum class Presence { defaulted, required, sparse };

template <class Owner, class Value>
struct Field {
  std::string_view key;
  Value Owner::*member;
  Presence presence;
};

/// A key that may be absent; the member then keeps its default.
template <class Owner, class Value>
constexpr Field<Owner, Value> field(std::string_view key, Value Owner::*member) {
  return {key, member, Presence::defaulted};
}

template <class Owner, class Value>
constexpr Field<Owner, Value> required(std::string_view key, Value Owner::*member) {
  return {key, member, Presence::required};
}

/// An optional that is left out, instead of written as null, when it is empty.
template <class Owner, class Value>
constexpr Field<Owner, std::optional<Value>> sparse(std::string_view key,
                                                    std::optional<Value> Owner::*member) {
  return {key, member, Presence::sparse};
}

template <class... Fields>
struct Record {
  constexpr Record(std::string_view name, Fields... fields) : name{name}, fields{fields...} {}
  std::string_view name;
  std::tuple<Fields...> fields;
};

template <class Enum>
constexpr std::string_view name_of(Enum value) {
  return enum_names(value)[static_cast<std::size_t>(value)];
}

namespace detail {

template <class T, template <class...> class Template>
inline constexpr bool is_a = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool is_a<Template<Arguments...>, Template> = true;

// The checks below fail with the reader's error text and remember the value, so that
// read_document can add its line and column.
bool read_bool(const OrderedJson& json);
double read_double(const OrderedJson& json);
const std::string& read_text(const OrderedJson& json);
std::uint64_t read_unsigned(const OrderedJson& json, int bits);
std::int64_t read_signed(const OrderedJson& json, int bits);
std::size_t read_variant(const OrderedJson& json, std::span<const char* const> names);
const OrderedJson::array_t& read_array(const OrderedJson& json);
/// `record_name` is empty for a plain map.
const OrderedJson::object_t& read_object(const OrderedJson& json, std::string_view record_name);
const OrderedJson* find_field(const OrderedJson& object, std::string_view key, Presence presence);
void read_document(std::string_view text, const std::function<void(const OrderedJson&)>& read);

OrderedJson empty_object(std::size_t capacity);
void append_field(OrderedJson& object, std::string_view key, OrderedJson value, Presence presence);

}  // namespace detail

template <class T>
OrderedJson encode(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return to_ordered(value);
  } else if constexpr (std::is_same_v<T, fs::path>) {
    return to_utf8(value);
  } else if constexpr (std::is_enum_v<T>) {
    return name_of(value);
  } else if constexpr (detail::is_a<T, std::optional>) {
    return value ? encode(*value) : OrderedJson();
  } else if constexpr (detail::is_a<T, std::vector>) {
    OrderedJson array = OrderedJson::array();
    for (const auto& element : value) array.push_back(encode(element));
    return array;
  } else if constexpr (detail::is_a<T, std::map>) {
    OrderedJson object = detail::empty_object(value.size());
    for (const auto& [key, element] : value) {
      detail::append_field(object, key, encode(element), Presence::required);
    }
    return object;
  } else if constexpr (requires { T::record(); }) {
    return std::apply(
        [&](const auto&... fields) {
          OrderedJson object = detail::empty_object(sizeof...(fields));
          (detail::append_field(object, fields.key, encode(value.*fields.member), fields.presence), ...);
          return object;
        },
        T::record().fields);
  } else {
    return value;
  }
}

template <class T>
T decode(const OrderedJson& json) {
  if constexpr (std::is_same_v<T, OrderedJson>) {
    return json;
  } else if constexpr (std::is_same_v<T, Json>) {
    return to_sorted(json);
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::read_bool(json);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(detail::read_double(json));
  } else if constexpr (std::is_unsigned_v<T>) {
    return static_cast<T>(detail::read_unsigned(json, sizeof(T) * 8));
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(detail::read_signed(json, sizeof(T) * 8));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::read_text(json);
  } else if constexpr (std::is_same_v<T, fs::path>) {
    return path_from_utf8(detail::read_text(json));
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(detail::read_variant(json, enum_names(T{})));
  } else if constexpr (detail::is_a<T, std::optional>) {
    return json.is_null() ? T{} : T{std::in_place, decode<typename T::value_type>(json)};
  } else if constexpr (detail::is_a<T, std::vector>) {
    T elements;
    for (const auto& element : detail::read_array(json))
      elements.push_back(decode<typename T::value_type>(element));
    return elements;
  } else if constexpr (detail::is_a<T, std::map>) {
    T entries;
    for (const auto& [key, element] : detail::read_object(json, {})) {
      entries[key] = decode<typename T::mapped_type>(element);
    }
    return entries;
  } else {
    T value{};
    detail::read_object(json, T::record().name);
    const auto read_field = [&]<class Owner, class Value>(const Field<Owner, Value>& field) {
      const OrderedJson* given = detail::find_field(json, field.key, field.presence);
      if (given) value.*field.member = decode<Value>(*given);
    };
    std::apply([&](const auto&... fields) { (read_field(fields), ...); }, T::record().fields);
    return value;
  }
}

/// Decodes a part of a free-form document.
template <class T>
T decode(const Json& json) {
  return decode<T>(to_ordered(json));
}

/// Reads a record from text. Its errors end in " at line L column C".
template <class T>
T parse_record(std::string_view text) {
  T value{};
  detail::read_document(text, [&](const OrderedJson& json) { value = decode<T>(json); });
  return value;
}

}  // namespace zelvik
