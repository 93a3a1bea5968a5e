#include "entry/entry.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <ostream>

#include "app/command_line.h"
#include "app/program_names.h"
#include "app/window_shell.h"
#include "selftest/selftest.h"

namespace tn::desktop {
namespace {

// The exit code of a self-test that a program defect stopped (an internal software error).
constexpr int SELFTEST_STOPPED_EXIT = 70;

}  // namespace

std::string version_line() {
  return app_title() + " " + PROGRAM_VERSION + " (model " + MODEL_ID + ")";
}

std::string usage_line() {
  return "usage: " + program_name() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | "
         "--selftest | --version";
}

int run_main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  switch (find_one_shot(args)) {
    case OneShot::Version:
      out << version_line() << '\n';
      return 0;
    case OneShot::Help:
      out << usage_line() << '\n';
      return 0;
    case OneShot::SelfTest:
      try {
        return run_selftest(selftest_setup(), out, err);
      } catch (const std::exception& e) {
        // A defect outside the checks of single capabilities: neither PASS nor FAIL.
        out.flush();
        err << program_name() << ": the self-test stopped: " << e.what() << '\n';
        return SELFTEST_STOPPED_EXIT;
      }
    case OneShot::None: break;
  }
  auto shell = WindowShell::open(collect_launch_options(args));
  if (!shell) {
    err << "Tolven could not open its window: " << shell.error() << '\n';
    return 1;
  }
  (*shell)->run();
  shell->reset();
  // Jobs may still run on the built-in data: the process ends here, before static data is
  // destroyed under them.
  out.flush();
  err.flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tn::desktop
