/*
 * Puts the nlohmann library behind functions that report parsing faults in our wording, with a
 * line and column where the library gives an offset. The throwing parsers share one template that
 * checks the depth, parses and translates exceptions. The readers go through member, whose shared
 * null for a missing key leaves them just the type to test.
 */
#include "base/json.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace zelvik {
namespace {

template <class Value>
Value parse(std::string_view text) {
  detail::check_json_depth(text);
  try {
    return Value::parse(text);
  } catch (const Json::parse_error& error) {
    // parse_error derives from Json::exception, so it has to be caught first; it alone carries an
    // offset.
    detail::fail_with_syntax_error(error, text, error.byte);
  } catch (const Json::exception&) {
    // Such as 1e999: right in syntax, but beyond a double.
    fail("number out of range");
  }
}

template <class Value>
std::string dump(const Value& value, int indent) {
  // An indent of -1 writes a single line. With `replace`, bytes that are not UTF-8 become U+FFFD
  // instead of raising an exception.
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

/// Our wording for the common faults, else the library's. Never the input that it quotes, which may be a
/// secret.
std::string_view describe_syntax_error(std::string_view message) {
  // Tested before the cut below, which would remove this ending.
  if (message.ends_with("; expected end of input")) return "trailing characters";
  // What is cut quotes the input, whose own words could otherwise match the searches that follow.
  message = message.substr(0, message.find("; last read"));
  if (contains(message, "unexpected end of input")) {
    if (contains(message, "parsing object")) return "EOF while parsing an object";
    return contains(message, "parsing array") ? "EOF while parsing a list" : "EOF while parsing a value";
  }
  // `{1:2}` ends here, while a key that is a malformed string keeps the library's reason.
  if (contains(message, "parsing object key") && !contains(message, "invalid string"))
    return "key must be a string";
  if (contains(message, "value - unexpected") || contains(message, "value - invalid literal"))
    return "expected value";
  const std::size_t start = message.find(" - ");
  // Overflow messages have no " - ". The result may point into `message`, so the exception must
  // live until it is used.
  return start == message.npos ? "number out of range" : message.substr(start + 3);
}

}  // namespace

Json parse_json(std::string_view text) { return parse<Json>(text); }

std::optional<Json> try_parse_json(std::string_view text) {
  std::optional<Json> value;
  attempt([&] { value = parse_json(text); });
  return value;
}

OrderedJson parse_ordered_json(std::string_view text) { return parse<OrderedJson>(text); }

std::string compact(const Json& value) { return dump(value, -1); }
std::string compact(const OrderedJson& value) { return dump(value, -1); }
std::string pretty(const Json& value) { return dump(value, 2); }
std::string pretty(const OrderedJson& value) { return dump(value, 2); }

Json to_sorted(const OrderedJson& value) { return Json(value); }
OrderedJson to_ordered(const Json& value) { return OrderedJson(value); }

const Json& member(const Json& object, std::string_view key) {
  // Static, so that the reference stays valid after the call. A found value is a reference into
  // `object`, which must outlive it.
  static const Json absent;
  const auto found = object.find(key);
  return found == object.end() ? absent : *found;
}

std::optional<std::string> text_at(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return value.is_string() ? std::optional{value.get<std::string>()} : std::nullopt;
}

std::optional<std::uint64_t> unsigned_at(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  // The library stores a parsed 5 as unsigned but an int set in code as signed. Both count, while
  // -1 and 5.0 do not.
  const bool fits =
      value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  return fits ? std::optional{value.get<std::uint64_t>()} : std::nullopt;
}

std::optional<bool> bool_at(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return value.is_boolean() ? std::optional{value.get<bool>()} : std::nullopt;
}

const Json::array_t& elements_at(const Json& object, std::string_view key) {
  static const Json::array_t none;
  const Json& value = member(object, key);
  return value.is_array() ? value.get_ref<const Json::array_t&>() : none;
}

namespace detail {

void check_json_depth(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      in_string = !in_string;
    } else if (in_string) {
      // Skips the escaped character, or an escaped quote would seem to end the string and brackets
      // after it would be counted.
      if (c == '\\') ++at;
    } else if (c == '[' || c == '{') {
      // The 129th open bracket fails, and at + 1 makes the column point at it.
      if (++depth > max_json_depth) throw Error{at_position("recursion limit exceeded", text, at + 1)};
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

std::string at_position(std::string_view message, std::string_view text, std::size_t offset) {
  const std::string_view read = text.substr(0, offset);
  const std::size_t line_start = read.rfind('\n') + 1;
  return fmt::format("{} at line {} column {}", message, std::ranges::count(read, '\n') + 1,
                     read.size() - line_start);
}

void fail_with_syntax_error(const std::exception& error, std::string_view text, std::size_t offset) {
  throw Error{at_position(describe_syntax_error(error.what()), text, offset)};
}

}  // namespace detail
}  // namespace zelvik
