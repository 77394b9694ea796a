// JSON values. Always parse and write through these functions: they limit the nesting depth and
// never fail on a text that is not UTF-8.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zelvik {

/// A free-form document; keys are sorted. Initialise with `=`: braces around one value make an array.
using Json = nlohmann::json;
/// A record or an answer; keys keep their order.
using OrderedJson = nlohmann::ordered_json;

inline constexpr int max_json_depth = 128;

Json parse_json(std::string_view text);
std::optional<Json> try_parse_json(std::string_view text);
OrderedJson parse_ordered_json(std::string_view text);

std::string compact(const Json& value);
std::string compact(const OrderedJson& value);
/// Indented by two spaces, without a final line end: the form of every stored file.
std::string pretty(const Json& value);
std::string pretty(const OrderedJson& value);

Json to_sorted(const OrderedJson& value);
OrderedJson to_ordered(const Json& value);

// Lenient readers for documents from outside: a missing key or another type is simply "not there".

/// The value of a key, or null when `object` is no object or lacks it.
const Json& member(const Json& object, std::string_view key);
std::optional<std::string> text_at(const Json& object, std::string_view key);
std::optional<std::uint64_t> unsigned_at(const Json& object, std::string_view key);
std::optional<bool> bool_at(const Json& object, std::string_view key);
/// The elements of the array under a key; none when there is no array.
const Json::array_t& elements_at(const Json& object, std::string_view key);

namespace detail {

/// Fails when brackets nest deeper than the limit, before any recursive code sees the value.
void check_json_depth(std::string_view text);
/// "<message> at line L column C" for the position just after `offset` bytes.
std::string at_position(std::string_view message, std::string_view text, std::size_t offset);
[[noreturn]] void fail_with_syntax_error(const std::exception& error, std::string_view text,
                                         std::size_t offset);

}  // namespace detail
}  // namespace zelvik
