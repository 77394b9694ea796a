/*
 * Reads a text into a value with the library's event parser, and finds the place of a value later
 * by passing over the same text again. Builder keeps a stack of open arrays and objects and adds
 * each closed one to its parent. Locator walks the value and the text side by side and knows the
 * wanted value by its address, so offset_after needs a reference into root(), not a copy.
 */
#include "base/json_document.h"

#include <algorithm>
#include <vector>

namespace zelvik::detail {
namespace {

/// Receives the parser's events and builds the value bottom-up.
class Builder {
 public:
  explicit Builder(std::string_view text) : text_{text} {}

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(std::int64_t value) { return add(value); }
  bool number_unsigned(std::uint64_t value) { return add(value); }
  bool number_float(double value, const std::string&) { return add(value); }
  bool string(std::string& value) { return add(std::move(value)); }
  bool binary(OrderedJson::binary_t&) { return false; }
  // Keys join the level as plain strings, so an object is gathered as key, value, key, value.
  bool key(std::string& key) { return string(key); }
  bool start_array(std::size_t) { return open(); }
  bool start_object(std::size_t) { return open(); }
  // close runs before add and pops the array's own level, so the array lands in its parent.
  bool end_array() { return add(close()); }

  bool end_object() {
    OrderedJson::array_t keys_and_values = close();
    OrderedJson::object_t members;
    members.reserve(keys_and_values.size() / 2);
    for (std::size_t at = 0; at < keys_and_values.size(); at += 2) {
      // emplace_back is that of a vector and does not look for an equal key, so {"a":1,"a":2}
      // keeps both members.
      members.emplace_back(keys_and_values[at].get<std::string>(), std::move(keys_and_values[at + 1]));
    }
    return add(std::move(members));
  }

  bool parse_error(std::size_t offset, const std::string&, const std::exception& error) {
    // Throws through sax_parse, which is why the constructor does not look at the result of that
    // call.
    fail_with_syntax_error(error, text_, offset);
  }

  OrderedJson take_root() { return std::move(levels_.front().front()); }

 private:
  bool add(OrderedJson value) {
    levels_.back().push_back(std::move(value));
    return true;
  }

  bool open() {
    levels_.emplace_back();
    return true;
  }

  OrderedJson::array_t close() {
    OrderedJson::array_t items = std::move(levels_.back());
    levels_.pop_back();
    return items;
  }

  std::string_view text_;
  std::vector<OrderedJson::array_t> levels_ = std::vector<OrderedJson::array_t>(1);
};

/// Walks a valid text token by token, in step with the value that was read from it.
class Locator {
 public:
  Locator(std::string_view text, const OrderedJson& wanted, JsonToken token)
      : text_{text}, wanted_{wanted}, token_{token} {}

  /// True when the wanted token was the last one passed.
  bool walk(const OrderedJson& value, bool keyed) {
    if (keyed && pass(value, JsonToken::key)) return true;
    if (pass(value, JsonToken::first)) return true;
    // A string, number or literal is a single token, so JsonToken::last matches just arrays and
    // objects.
    if (!value.is_structured()) return false;
    for (const OrderedJson& child : value) {
      if (walk(child, value.is_object())) return true;
    }
    return pass(value, JsonToken::last);
  }

  std::size_t offset() const { return at_; }

 private:
  bool pass(const OrderedJson& value, JsonToken token) {
    // Separators need no check in a text already parsed. The last three bytes are the byte order
    // mark, which the library accepts at the start.
    at_ = text_.find_first_not_of(" \t\r\n,:\xEF\xBB\xBF", at_);
    const char first = text_[at_++];
    if (first == '"') {
      while (text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
      ++at_;
    } else if (std::string_view{"[]{}"}.find(first) == std::string_view::npos) {
      // A number that is the whole text has no delimiter after it, so npos is cut to the text's
      // size.
      at_ = std::min(text_.find_first_of(" \t\r\n,]}", at_), text_.size());
    }
    return &value == &wanted_ && token == token_;
  }

  std::string_view text_;
  const OrderedJson& wanted_;
  JsonToken token_;
  std::size_t at_ = 0;
};

}  // namespace

JsonDocument::JsonDocument(std::string_view text) : text_{text} {
  // Locator::walk calls itself once per nesting level, so this limit bounds its recursion too.
  check_json_depth(text);
  Builder builder{text};
  OrderedJson::sax_parse(text, &builder);
  root_ = builder.take_root();
}

std::size_t JsonDocument::offset_after(const OrderedJson& value, JsonToken token) const {
  // In {"a":[1]} the array's key ends at 4, its first token at 6 and its last at 8.
  Locator locator{text_, value, token};
  locator.walk(root_, false);
  return locator.offset();
}

}  // namespace zelvik::detail
