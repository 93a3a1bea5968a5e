/*
 * Tests the command-line layer, from raw text to exit status. It covers splitting a Windows
 * command line, choosing the one-shot action, gathering window launch options, and running the
 * entry point. run_main writes to the streams it is given, so each case can read back exactly what
 * was printed.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "entry/entry.h"

namespace tn::desktop {
namespace {

using Args = std::vector<std::string>;

// The first word follows the program-path rules and the later words follow the backslash-and-quote
// rules. So the path keeps its backslash before a quote, while three backslashes and a quote give
// one backslash and a literal quote.
TEST(WindowsCommandLine, SplitsByQuotingRules) {
  struct Case {
    const char* line;
    Args expected;
  };
  const Case cases[] = {
      {"prog", {"prog"}},
      {"prog a b", {"prog", "a", "b"}},
      {"prog  \t a\t\tb  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\tolven.exe" --ask "how are you")",
       {R"(C:\Program Files\tolven.exe)", "--ask", "how are you"}},
      // The program path has no escapes: a backslash before a quote stays.
      {R"(C:\dir\"x y" z)", {R"(C:\dir\x y)", "z"}},
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},      // odd backslashes escape the quote
      {R"(p a\\"b c")", {"p", R"(a\b c)"}},   // even backslashes: halved, quote toggles
      {R"(p a\\b)", {"p", R"(a\\b)"}},         // backslashes without a quote stay
      {R"(p "a""b")", {"p", R"(a"b)"}},        // doubled quote inside quotes
      {R"(p "")", {"p", ""}},                  // empty quoted argument
      {R"(p "unterminated)", {"p", "unterminated"}},
      {R"(p ")", {"p", ""}},
      {R"(p a"b c"d)", {"p", "ab cd"}},
  };
  // The second argument never shows in a non-empty line's result. For an empty line it becomes the
  // only argument.
  for (const Case& c : cases) EXPECT_EQ(split_windows_command_line(c.line, "self"), c.expected) << c.line;
  EXPECT_EQ(split_windows_command_line("", "C:\\self.exe"), Args{"C:\\self.exe"});
}

// Version outranks Help, and Help outranks SelfTest. Matching is exact and case-sensitive. Every
// element is scanned, including the program path and an option's value.
TEST(CommandLine, OneShotPrecedence) {
  struct Case {
    Args args;
    OneShot expected;
  };
  const Case cases[] = {
      {{"p"}, OneShot::None},
      {{"p", "--help", "--version"}, OneShot::Version},
      {{"p", "--selftest", "-h"}, OneShot::Help},
      {{"p", "--selftest"}, OneShot::SelfTest},
      {{"p", "--ask", "--version"}, OneShot::Version},  // option values are scanned too
      {{"p", "-v"}, OneShot::None},
      {{"p", "--Version"}, OneShot::None},
      {{"--version"}, OneShot::Version},  // the program path is scanned as well
  };
  for (const Case& c : cases) EXPECT_EQ(find_one_shot(c.args), c.expected);
}

// A value is the next word whatever it looks like, so --theme can be the value of --open. A
// repeated --open keeps its first value, the theme keeps its case, and stray words are ignored.
TEST(CommandLine, LaunchOptions) {
  EXPECT_EQ(collect_launch_options(Args{"p", "--open"}), LaunchOptions{});
  EXPECT_EQ(collect_launch_options(Args{"p", "--open", "--theme", "light"}),
            (LaunchOptions{"--theme", "light", std::nullopt}));
  EXPECT_EQ(collect_launch_options(Args{"p", "--open", "a/b", "--open", "c/d", "--theme", "Dark"}),
            (LaunchOptions{"a/b", "Dark", std::nullopt}));
  EXPECT_EQ(collect_launch_options(Args{"p", "stray", "--ask", "-h"}),
            (LaunchOptions{std::nullopt, std::nullopt, "-h"}));
}

TEST(Entry, VersionHelpAndNoWindow) {
  std::ostringstream out, err;
  EXPECT_EQ(run_main(Args{"p", "--help", "--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "Tolven Statistics 1.2.0 (model statistics)\n");
  out.str("");
  EXPECT_EQ(run_main(Args{"p", "-h"}, out, err), 0);
  EXPECT_EQ(out.str(),
            "usage: tolven-statistics [--open <model>/<capability>] [--theme dark|light] [--ask "
            "\"question\"] | --selftest | --version\n");
  out.str("");
  // Without a display the window cannot open.
  const char* display = std::getenv("DISPLAY");
  // The text is copied before unsetenv, because the pointer getenv returned may not survive the
  // removal.
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(run_main(Args{"p", "--open", "statistics/mean"}, out, err), 1);
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(err.str().starts_with("Tolven could not open its window: ")) << err.str();
  EXPECT_TRUE(err.str().ends_with("\n"));
}

// A stream that takes nothing, as standard output on a full device or closed.
class RefusingBuffer : public std::streambuf {
 protected:
  // Both overrides report nothing written, so the first output puts the stream into a failed state
  // that run_main can detect.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Entry, OutputThatCannotBeWrittenIsAFailure) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  EXPECT_EQ(run_main(Args{"p", "--version"}, out, err), 74);
  EXPECT_EQ(err.str(), "tolven-statistics: the version could not be written to standard output\n");
  // A fresh ostream is needed because the first one already carries the failure from the version
  // attempt.
  std::ostream lost(&refusing);
  err.str("");
  EXPECT_EQ(run_main(Args{"p", "--help"}, lost, err), 74);
  EXPECT_EQ(err.str(),
            "tolven-statistics: the usage line could not be written to standard output\n");
}

}  // namespace
}  // namespace tn::desktop
