/*
 * Turns a raw Windows command line into an argument vector, then reads two things from that
 * vector: the one-shot request that ends the program at once, and the values of the options that
 * open the window. The splitter reads the program path and the later arguments in two separate
 * loops, because only the later arguments know backslash escapes.
 */
#include "app/command_line.h"

#include <algorithm>

namespace tn::desktop {

std::vector<std::string> split_windows_command_line(std::string_view line,
                                                    std::string_view program_path) {
  std::vector<std::string> args;
  // An empty line still yields one argument, so args[0] is always present.
  if (line.empty()) {
    args.emplace_back(program_path);
    return args;
  }
  std::size_t i = 0;
  const auto is_blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };

  // The program path: quotes toggle, nothing is escaped.
  std::string current;
  bool in_quotes = false;
  for (; i < line.size(); ++i) {
    if (line[i] == '"')
      in_quotes = !in_quotes;
    else if (!in_quotes && is_blank(i))
      break;
    else
      current += line[i];
  }
  // Pushed even when empty, as for a line that starts with a blank.
  args.push_back(std::move(current));
  current.clear();
  while (i < line.size() && is_blank(i)) ++i;

  in_quotes = false;
  while (i < line.size()) {
    const char c = line[i];
    if (!in_quotes && (c == ' ' || c == '\t')) {
      args.push_back(std::move(current));
      current.clear();
      while (i < line.size() && is_blank(i)) ++i;
      continue;
    }
    // A run of backslashes only matters before a quote: `\\\"` gives one backslash and a literal
    // quote, and `\\"` gives one backslash and then an opening or closing quote; anywhere else the
    // run is kept as it is.
    if (c == '\\') {
      std::size_t count = 0;
      while (i < line.size() && line[i] == '\\') {
        ++count;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {  // an odd count escapes the quote
          current += '"';
          ++i;
        }
      } else {
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      ++i;
      if (!in_quotes) {
        in_quotes = true;
      } else if (i < line.size() && line[i] == '"') {
        current += '"';  // two quotes inside quotes give one literal quote
        ++i;
      } else if (i < line.size()) {
        in_quotes = false;
      }
      continue;
    }
    current += c;
    ++i;
  }
  if (!current.empty() || in_quotes) args.push_back(std::move(current));
  return args;
}

OneShot find_one_shot(std::span<const std::string> args) {
  const auto any = [&](std::string_view a, std::string_view b) {
    return std::ranges::any_of(args, [&](const std::string& s) { return s == a || s == b; });
  };
  if (any("--version", "-V")) return OneShot::Version;
  if (any("--help", "-h")) return OneShot::Help;
  if (std::ranges::find(args, "--selftest") != args.end()) return OneShot::SelfTest;
  return OneShot::None;
}

LaunchOptions collect_launch_options(std::span<const std::string> args) {
  const auto value_of = [&](std::string_view option) -> std::optional<std::string> {
    const auto it = std::ranges::find(args, option);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
  };
  return LaunchOptions{value_of("--open"), value_of("--theme"), value_of("--ask")};
}

}  // namespace tn::desktop
