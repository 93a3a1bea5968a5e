/*
 * Checks three text helpers against literal results: join puts a separator between parts,
 * replace_all swaps each non-overlapping occurrence, and remove_bytes drops every listed byte.
 * Empty inputs are covered too.
 */
#include "base/text_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tn {
namespace {

TEST(TextEdit, JoinPutsTheSeparatorBetweenEveryTwoParts) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(join(Parts{}, ", "), "");
  EXPECT_EQ(join(Parts{"a"}, ", "), "a");
  EXPECT_EQ(join(Parts{"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join(Parts{"", "a", ""}, "; "), "; a; ");  // empty parts keep their separators
  EXPECT_EQ(join(Parts{"x", "y"}, ""), "xy");
}

TEST(TextEdit, ReplaceAllScansLeftToRightWithoutOverlap) {
  EXPECT_EQ(replace_all("a_b_c", "_", " "), "a b c");
  // The scan matches bytes 0..1 and resumes at byte 2, where one "a" is left and cannot match, so
  // the result is "ba", not "bb".
  EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replace_all("\u22127 and \u22122", "\u2212", "-"), "-7 and -2");  // minus signs
  EXPECT_EQ(replace_all("abc", "x", "y"), "abc");
  EXPECT_EQ(replace_all("", "a", "b"), "");
  EXPECT_EQ(replace_all("abc", "", "-"), "abc");  // nothing to find: the text as it is
  EXPECT_EQ(replace_all("a b", " ", "__"), "a__b");
}

TEST(TextEdit, RemoveBytes) {
  EXPECT_EQ(remove_bytes("1,000_000", ",_"), "1000000");
  EXPECT_EQ(remove_bytes("abc", ""), "abc");
  EXPECT_EQ(remove_bytes(",,,", ","), "");
}

}  // namespace
}  // namespace tn
