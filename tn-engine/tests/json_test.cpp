/*
 * Tests the JSON reader and writer. It runs an external conformance suite when its files are
 * present, and checks that number literals keep their text through a read and write. It also
 * covers duplicate object members, escapes, special bytes at every offset of a string, and error
 * positions by line and column. The last tests cover the nesting limit, truncated input and the
 * writer's escaping.
 */
#include "json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "shared_data.h"

namespace tn::json {
namespace {

// Binary mode passes the file's bytes through unchanged, including line endings and invalid UTF-8,
// which the conformance cases depend on.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(JsonConformance, AcceptsValidRejectsInvalidSurvivesTheRest) {
  const auto dir = tn::testing::shared_testdata_dir() / "json-conformance" / "test_parsing";
  // The test is skipped rather than failed when the suite's directory does not exist.
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "reference data not found: " << dir;
  int y = 0, n = 0, i = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const std::string text = read_file(entry.path());
    const ReadResult r = read(text);
    // Files starting with y_ must be accepted, those starting with n_ must be rejected with a
    // positioned message, and those starting with i_ only need to be read without a crash.
    if (name.starts_with("y_")) {
      ++y;
      EXPECT_TRUE(r) << name << ": " << r.error.message;
    } else if (name.starts_with("n_")) {
      ++n;
      EXPECT_FALSE(r) << name << " was accepted";
      if (!r) {
        EXPECT_NE(r.error.message.find(" at line "), std::string::npos) << name;
      }
    } else if (name.starts_with("i_")) {
      ++i;  // either answer is fine; reaching here means no crash
    }
  }
  // These guard against a directory that exists but holds no y_ or n_ cases.
  EXPECT_GT(y, 0);
  EXPECT_GT(n, 0);
}

TEST(JsonReader, NumberLiteralsSurviveReadAndWrite) {
  // Each literal must come back with the same text, including -0, 1e400 and a 30-digit integer, so
  // numbers keep their source text rather than being stored only as doubles.
  for (const char* text : {"1.0", "-0", "1e400", "123456789012345678901234567890", "1E-7", "-0.0",
                           "0.1e+2"}) {
    const std::string doc = std::string("[") + text + "]";
    const ReadResult r = read(doc);
    ASSERT_TRUE(r) << text;
    EXPECT_EQ(r.value->array()[0].text(), text);
    EXPECT_EQ(write(*r.value), doc);
  }
}

TEST(JsonReader, NumberConversions) {
  auto num = [](const char* text) { return *read(text).value; };
  // as_int64 gives nothing for text that is out of range or not an integer, such as "1.0".
  // as_double turns overflow into ±HUGE_VAL and underflow into 0.
  EXPECT_EQ(num("42").as_int64(), 42);
  EXPECT_EQ(num("-9223372036854775808").as_int64(), INT64_MIN);
  EXPECT_FALSE(num("9223372036854775808").as_int64());
  EXPECT_FALSE(num("1.0").as_int64());
  EXPECT_EQ(num("1e400").as_double(), HUGE_VAL);
  EXPECT_EQ(num("-1e400").as_double(), -HUGE_VAL);
  EXPECT_EQ(num("0.00000000000000000001e-400").as_double(), 0.0);
  EXPECT_EQ(num("123456789012345678901234567890e-400").as_double(), 0.0);
  EXPECT_EQ(num("0.1").as_double(), 0.1);
  EXPECT_EQ(num("1E-7").as_double(), 1e-7);
}

TEST(JsonReader, ObjectsKeepMemberOrderAndDuplicates) {
  // The key "b" appears twice. Both members are kept in their order, find returns the first, and
  // writing reproduces the input.
  const ReadResult r = read(R"({"b":1,"a":[true,false,null],"b":"x"})");
  ASSERT_TRUE(r);
  const Object& o = r.value->object();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].name, "b");
  EXPECT_EQ(o[1].name, "a");
  EXPECT_EQ(o.find("b")->text(), "1");  // first match
  EXPECT_EQ(write(*r.value), R"({"b":1,"a":[true,false,null],"b":"x"})");
}

TEST(JsonReader, EscapesAndSurrogatePairs) {
  const ReadResult r = read(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "é€😀"])");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value->array()[0].text(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(r.value->array()[1].text(), "é€😀");
  EXPECT_EQ(r.value->array()[2].text(), "é€😀");
}

// Long strings are scanned several bytes at a time: a byte that ends the plain run (a quote, a
// backslash, a control character, a byte from 0x80 on, a 0x7f or a space beside them) must be
// found at every offset of such a scan.
TEST(JsonReader, StringsReadTheSameWhereverTheirSpecialBytesFall) {
  struct Special {
    std::string written;              // inside the JSON string
    std::optional<std::string> read;  // the characters read, none for an error
  };
  // Bytes that stay plain or are escapes must read as shown. A raw control character or the byte
  // 0xff must make the read fail.
  const Special specials[] = {
      {"\\\"", "\""}, {"\\\\", "\\"}, {"\\n", "\n"}, {"\\u0041", "A"}, {"\x7f", "\x7f"},
      {" ", " "},     {"~", "~"},     {"é", "é"},   {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\x1f", std::nullopt},         {"\x01", std::nullopt},          {"\xff", std::nullopt},
  };
  for (const Special& special : specials) {
    // The string always holds 39 plain bytes besides the special one, so the special bytes move
    // through offsets 0 to 39.
    for (std::size_t before = 0; before < 40; ++before) {
      const std::string plain_before(before, 'a');
      const std::string plain_after(39 - before, 'b');
      const std::string text = "\"" + plain_before + special.written + plain_after + "\"";
      const ReadResult r = read(text);
      // The read must fail exactly when the expected characters are none.
      ASSERT_EQ(static_cast<bool>(r), special.read.has_value()) << text;
      if (r) {
        EXPECT_EQ(r.value->text(), plain_before + *special.read + plain_after) << text;
      }
    }
  }
}

TEST(JsonReader, ErrorsNameLineAndColumn) {
  struct Case {
    std::string text;
    std::size_t line, column;
  };
  // Lines and columns start at 1, and columns count characters, not bytes: the é is two bytes but
  // one column. An error at the end of the input points one column past its last character.
  const Case cases[] = {
      {"", 1, 1},
      {"[1,\n 2,\n x]", 3, 2},
      {"{\"a\" 1}", 1, 6},
      {"[1] 2", 1, 5},
      {"\"é\x01\"", 1, 3},       // control character, column counts characters
      {"[\"\\ud800\"]", 1, 3},   // lone leading surrogate
      {"[\"\\udc00\"]", 1, 3},   // lone trailing surrogate
      {"[\"\xff\"]", 1, 3},      // invalid UTF-8
      {"[\"\xed\xa0\x80\"]", 1, 3},  // UTF-8 encoded surrogate
      {"[\"\xc0\xaf\"]", 1, 3},  // overlong
      {"[1.]", 1, 4},
      {"[01]", 1, 3},
      {"[-]", 1, 3},
      {"[1e]", 1, 4},
      {"{\"a\":1,}", 1, 8},
      {"[1,]", 1, 4},
      {"nul", 1, 4},
      {"[\"abc", 1, 6},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text << ": " << r.error.message;
    EXPECT_EQ(r.error.column, c.column) << c.text << ": " << r.error.message;
    // The message must also contain the same line and column as text.
    EXPECT_NE(r.error.message.find("at line " + std::to_string(c.line) + " column " +
                                   std::to_string(c.column)),
              std::string::npos)
        << r.error.message;
  }
}

TEST(JsonReader, DeepNestingIsAnErrorNotACrash) {
  for (const char open : {'[', '{'}) {
    std::string text;
    // 100000 open brackets must give a nesting error rather than exhausting the stack.
    for (int i = 0; i < 100000; ++i) text += open == '[' ? "[" : "{\"a\":";
    const ReadResult r = read(text);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.message.find("nesting too deep"), std::string::npos) << r.error.message;
  }
  std::string ok(20, '[');
  ok += std::string(20, ']');
  // Twenty nested arrays exceed a max_depth of 19 but fit a max_depth of 20.
  EXPECT_FALSE(read(ok, ReadOptions{.max_depth = 19}));
  EXPECT_TRUE(read(ok, ReadOptions{.max_depth = 20}));
}

TEST(JsonReader, TruncatedInputNeverReadsPastTheEnd) {
  const std::string full = R"({"a":[1,-2.5e+3,"x\u00e9y",true,null,{"b":false}]})";
  // Every proper prefix of a valid document must be rejected, while the full text is accepted.
  for (std::size_t n = 0; n < full.size(); ++n) EXPECT_FALSE(read(full.substr(0, n))) << n;
  EXPECT_TRUE(read(full));
}

TEST(JsonWriter, EscapesControlCharactersAndKeepsUnicode) {
  Object o;
  o.add("k\"ey", Value("a\\b\n\x01\x1f\x7f é"));
  o.add("n", Value::number(std::int64_t{-3}));
  o.add("f", Value::number(1e-6));
  o.add("nan", Value::number(std::nan("")));
  EXPECT_EQ(write(Value(std::move(o))),
            "{\"k\\\"ey\":\"a\\\\b\\n\\u0001\\u001f\x7f é\",\"n\":-3,\"f\":1e-6,\"nan\":null}");
}

}  // namespace
}  // namespace tn::json
