#include "pack_composer.h"

#include <gtest/gtest.h>

namespace tn::stats {
namespace {

json::Value parse(std::string_view text) {
  json::ReadResult r = json::read(text);
  if (!r) ADD_FAILURE() << r.error.message;
  return r ? *r.value : json::Value();
}

TEST(CanonicalJson, SortsMembersAndSpacesSeparators) {
  const json::Value v = parse(R"({"b": [1, {"z": null, "a": true}], "a": {}, "C": [], "aa": -0.50e+3})");
  EXPECT_EQ(write_canonical_json(v).value(),
            R"({"C": [], "a": {}, "aa": -0.50e+3, "b": [1, {"a": true, "z": null}]})");
}

TEST(CanonicalJson, EscapesEverythingOutsidePrintableAscii) {
  const json::Value v = json::Value(std::string("q\"b\\ \n\t\r\b\f\x01\x7f") + "\xc3\xa9 \xe2\x88\x91 \xf0\x9d\x91\xa5");
  EXPECT_EQ(write_canonical_json(v).value(),
            R"("q\"b\\ \n\t\r\b\f\u0001\u007f\u00e9 \u2211 \ud835\udc65")");
  // The escapes read back to the same text.
  EXPECT_EQ(parse(write_canonical_json(v).value()), v);
}

TEST(CanonicalJson, RefusesWhatHasNoCanonicalForm) {
  EXPECT_NE(write_canonical_json(parse(R"([{"a": 1, "b": 2, "a": 3}])")).error().find("two members named \"a\""),
            std::string::npos);
  EXPECT_FALSE(write_canonical_json(json::Value(std::string("\xc3"))));  // cut UTF-8
  EXPECT_FALSE(write_canonical_json(json::Value(std::string("\xed\xa0\x80"))));  // a surrogate
}

TEST(ComposePack, GathersProceduresSortedByKey) {
  const PackSource base{"pack.json", R"({"model": "m", "forms": []})"};
  const std::vector<PackSource> files = {
      {"b.json", R"([{"key": "zeta", "name": "Z"}, {"name": "A", "key": "alpha"}])"},
      {"a.json", "[{\"key\": \"mid\"}]\n"},
      {"empty.json", "[]"},
  };
  EXPECT_EQ(compose_pack(base, files).value(),
            R"({"forms": [], "model": "m", "procedures": [{"key": "alpha", "name": "A"}, )"
            R"({"key": "mid"}, {"key": "zeta", "name": "Z"}]})");
}

TEST(ComposePack, NamesTheFileAtFault) {
  struct Case {
    PackSource base;
    std::vector<PackSource> files;
    const char* message;
  };
  const PackSource ok{"pack.json", "{}"};
  const Case cases[] = {
      {{"pack.json", "{\n  \"a\": 1,\n}"}, {}, "pack.json: expected a string key at line 3 column 1"},
      {{"pack.json", "[]"}, {}, "pack.json: the pack must be a JSON object"},
      {{"pack.json", R"({"procedures": []})"}, {}, R"(pack.json: "procedures" comes from the procedure files)"},
      {ok, {{"t.json", R"({"key": "a"})"}}, "t.json: expected an array of procedure entries"},
      {ok, {{"t.json", R"([{"name": "a"}])"}}, R"(t.json: a procedure entry has no "key" text)"},
      {ok, {{"t.json", R"([{"key": 7}])"}}, R"(t.json: a procedure entry has no "key" text)"},
      {ok, {{"t.json", R"([{"key": "a", "key": "b"}])"}}, R"(t.json: an object has two members named "key")"},
      {ok,
       {{"t.json", R"([{"key": "a"}])"}, {"u.json", R"([{"key": "b"}, {"key": "a"}])"}},
       R"(the key "a" appears twice (t.json, u.json))"},
  };
  for (const Case& c : cases) {
    auto text = compose_pack(c.base, c.files);
    ASSERT_FALSE(text) << c.message;
    EXPECT_EQ(text.error(), c.message);
  }
}

}  // namespace
}  // namespace tn::stats
