/*
 * Exercises records through two nested sample structs, from text to struct and back, and then the
 * limits of the JSON parser beneath them. The expected texts are exact, so a change to the wording
 * or position of a reading error shows up here.
 */
#include "base/record.h"

#include "base/testing/helpers.h"

namespace zelvik {
namespace {

enum class Mode { rule, global };
constexpr auto enum_names(Mode) { return std::array{"rule", "global"}; }

struct Inner {
  std::string id;
  // The narrow type lets the first test read -128, the lowest value that fits.
  std::optional<std::int8_t> offset;

  static constexpr auto record() {
    return Record{"Inner", required("id", &Inner::id), sparse("offset", &Inner::offset)};
  }
};

struct Outer {
  std::uint16_t port = 80;
  Mode mode = Mode::rule;
  std::vector<Inner> apps;
  std::optional<bool> on;

  static constexpr auto record() {
    return Record{"Outer", field("port", &Outer::port), field("mode", &Outer::mode),
                  field("apps", &Outer::apps), field("on", &Outer::on)};
  }
};

TEST(Record, WritesInDeclaredOrderWhatItReadWithDefaults) {
  // The input has an unknown key, fields out of order, and neither "port" nor "on". The empty "on"
  // is written as null because it is a plain field, while the second app's empty "offset" is
  // sparse and left out.
  const auto outer =
      parse_record<Outer>(R"({"new":[{}],"apps":[{"offset":-128,"id":"一"},{"id":""}],"mode":"global"})");
  EXPECT_EQ(compact(encode(outer)),
            R"({"port":80,"mode":"global","apps":[{"id":"一","offset":-128},{"id":""}],"on":null})");
}

TEST(Record, ErrorsNameTheFaultAndItsPlace) {
  // The column is that of the token's last character: in {"port":null} the null fills columns 9 to
  // 12. A missing field is placed at the closing brace of its object, a duplicate at its second
  // key.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "invalid type: sequence, expected struct Outer at line 1 column 1"},
      {R"({"port":null})", "invalid type: null, expected u16 at line 1 column 12"},
      {R"({"port":1.5})", "invalid type: floating point `1.5`, expected u16 at line 1 column 11"},
      {R"({"port":70000})", "invalid value: integer `70000`, expected u16 at line 1 column 13"},
      {"{\n  \"x\": \"a\\\"}\",\n  \"port\": -1\n}",
       "invalid value: integer `-1`, expected u16 at line 3 column 12"},
      {R"({"mode":"Global"})", "unknown variant `Global`, expected `rule` or `global` at line 1 column 16"},
      {R"({"apps":[{"id":"a"},{}]})", "missing field `id` at line 1 column 22"},
      {R"({"on":true,"on":true})", "duplicate field `on` at line 1 column 15"},
      {R"({"port":1)", "EOF while parsing an object at line 1 column 9"},
      {"{port:1}", "key must be a string at line 1 column 2"},
      {"{} x", "trailing characters at line 1 column 4"},
  };
  for (const auto& [text, error] : cases)
    EXPECT_EQ(error_of([&text = text] { parse_record<Outer>(text); }), error);
}

TEST(Json, DepthIsLimitedButBracketsInTextsDoNotCount) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(try_parse_json(nested(max_json_depth)));
  // A single string: its escaped quote must not end it, or the thousand brackets behind it would
  // count as nesting.
  EXPECT_TRUE(try_parse_json(R"("\")" + nested(1000) + '"'));
  EXPECT_FALSE(try_parse_json(nested(max_json_depth + 1)));
  // Reading stops at the 129th bracket, the first one too deep, however many follow.
  EXPECT_EQ(error_of([&] { parse_record<Outer>(nested(1'000'000)); }),
            "recursion limit exceeded at line 1 column 129");
}

TEST(Json, ASyntaxErrorDoesNotQuoteTheInput) {
  // The input ends inside the string, so the faulty token is the very text that must not appear.
  EXPECT_THAT(error_of([] { parse_json(R"({"token":"sk-secret)"); }),
              testing::Not(testing::HasSubstr("secret")));
}

}  // namespace
}  // namespace zelvik
