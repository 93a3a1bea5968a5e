// The program's entry: one-shot requests without a window, otherwise the window.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tn::desktop {

// Runs the program on its arguments (the program path first) and returns the exit code.
int run_main(std::span<const std::string> args, std::ostream& out, std::ostream& err);

std::string version_line();
std::string usage_line();

}  // namespace tn::desktop
