/*
 * Checks JSON values against the types that the templates in record.h ask for, and builds the
 * ordered objects they write. A failed check throws a ValueError that points at the offending
 * value. When the check runs inside read_document, that function catches the error while the
 * document still exists and turns the pointer into a line and column.
 */
#include "base/record.h"

#include "base/json_document.h"
#include "base/text.h"

namespace zelvik::detail {
namespace {

/// A reading error that knows which token of which value it is about.
struct ValueError : Error {
  ValueError(std::string text, const OrderedJson& value, JsonToken token = JsonToken::first)
      : Error{std::move(text)}, value{&value}, token{token} {}

  // Borrowed, so it is valid only while the document that holds the value is alive.
  const OrderedJson* value;
  JsonToken token;
};

std::string describe(const OrderedJson& json) {
  if (json.is_null()) return "null";
  if (json.is_array()) return "sequence";
  if (json.is_object()) return "map";
  if (json.is_string()) return "string " + compact(json);
  const char* kind = json.is_boolean() ? "boolean" : json.is_number_float() ? "floating point" : "integer";
  return fmt::format("{} `{}`", kind, compact(json));
}

void expect_type(bool matches, const OrderedJson& json, std::string_view expected) {
  if (!matches)
    throw ValueError{fmt::format("invalid type: {}, expected {}", describe(json), expected), json};
}

/// Checks that the value is an integer between `lowest` and `highest`.
void expect_integer(const OrderedJson& json, std::string_view type, std::int64_t lowest,
                    std::uint64_t highest) {
  expect_type(json.is_number_integer(), json, type);
  // The sign is asked only of values stored as signed, because an unsigned one above the int64
  // maximum would look negative after the conversion.
  const bool negative = !json.is_number_unsigned() && json.get<std::int64_t>() < 0;
  // A negative number can only break the lower limit and any other only the upper one, so each is
  // compared in its own signedness. For u16, -1 fails against 0 and 70000 against 65535.
  if (negative ? json.get<std::int64_t>() < lowest : json.get<std::uint64_t>() > highest) {
    throw ValueError{fmt::format("invalid value: {}, expected {}", describe(json), type), json};
  }
}

std::string list_variants(std::span<const char* const> names) {
  if (names.size() == 1) return fmt::format("`{}`", names[0]);
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  // The separator carries the inner backticks: a, b and c give "one of `a`, `b`, `c`".
  return fmt::format("one of `{}`", join(names, "`, `"));
}

}  // namespace

bool read_bool(const OrderedJson& json) {
  expect_type(json.is_boolean(), json, "a boolean");
  return json.get<bool>();
}

double read_double(const OrderedJson& json) {
  expect_type(json.is_number(), json, "f64");
  return json.get<double>();
}

const std::string& read_text(const OrderedJson& json) {
  expect_type(json.is_string(), json, "a string");
  return json.get_ref<const std::string&>();
}

std::uint64_t read_unsigned(const OrderedJson& json, int bits) {
  // Shifting the 64-bit maximum right leaves `bits` ones: 16 gives 65535. `bits` must lie between
  // 1 and 64, as a shift by 64 is undefined.
  expect_integer(json, fmt::format("u{}", bits), 0, std::numeric_limits<std::uint64_t>::max() >> (64 - bits));
  return json.get<std::uint64_t>();
}

std::int64_t read_signed(const OrderedJson& json, int bits) {
  // For 8 bits the shift by 56 leaves 127, and -127 - 1 gives the lowest value, -128.
  const std::int64_t highest = std::numeric_limits<std::int64_t>::max() >> (64 - bits);
  expect_integer(json, fmt::format("i{}", bits), -highest - 1, static_cast<std::uint64_t>(highest));
  return json.get<std::int64_t>();
}

// The index becomes the enum's value in decode, so the names must follow the enumerators from 0
// without gaps. Case matters.
std::size_t read_variant(const OrderedJson& json, std::span<const char* const> names) {
  expect_type(json.is_string(), json, "variant identifier");
  const std::string& given = read_text(json);
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (given == names[index]) return index;
  }
  throw ValueError{fmt::format("unknown variant `{}`, expected {}", given, list_variants(names)), json};
}

const OrderedJson::array_t& read_array(const OrderedJson& json) {
  expect_type(json.is_array(), json, "a sequence");
  return json.get_ref<const OrderedJson::array_t&>();
}

const OrderedJson::object_t& read_object(const OrderedJson& json, std::string_view record_name) {
  expect_type(json.is_object(), json, record_name.empty() ? "a map" : fmt::format("struct {}", record_name));
  return json.get_ref<const OrderedJson::object_t&>();
}

const OrderedJson* find_field(const OrderedJson& object, std::string_view key, Presence presence) {
  const OrderedJson* found = nullptr;
  // The scan goes on after a match, since stopping there would let a second one pass unnoticed.
  // Only keys that a record asks for are checked this way.
  for (const auto& [name, value] : object.get_ref<const OrderedJson::object_t&>()) {
    if (name != key) continue;
    if (found) throw ValueError{fmt::format("duplicate field `{}`", key), value, JsonToken::key};
    found = &value;
  }
  if (!found && presence == Presence::required) {
    throw ValueError{fmt::format("missing field `{}`", key), object, JsonToken::last};
  }
  return found;
}

void read_document(std::string_view text, const std::function<void(const OrderedJson&)>& read) {
  // Declared outside the try block because the handler still needs the document to find the
  // position of the value.
  const JsonDocument document{text};
  try {
    read(document.root());
  } catch (const ValueError& error) {
    throw Error{at_position(error.what(), text, document.offset_after(*error.value, error.token))};
  }
}

OrderedJson empty_object(std::size_t capacity) {
  OrderedJson object = OrderedJson::object();
  object.get_ref<OrderedJson::object_t&>().reserve(capacity);
  return object;
}

void append_field(OrderedJson& object, std::string_view key, OrderedJson value, Presence presence) {
  if (presence == Presence::sparse && value.is_null()) return;
  // Appends without looking for an equal key, so the caller must pass each key once.
  object.get_ref<OrderedJson::object_t&>().emplace_back(key, std::move(value));
}

}  // namespace zelvik::detail
