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
// The exit code of a one-shot request whose output could not be written (an input/output error).
constexpr int OUTPUT_LOST_EXIT = 74;

// The exit code of a one-shot request that wrote its output to `out`: a report or a line that
// standard output did not take (closed, or a full device) is a failure, whatever it said.
int written(int code, std::ostream& out, std::ostream& err, const char* what) {
  out.flush();
  if (out) return code;
  err << program_name() << ": the " << what << " could not be written to standard output\n";
  return OUTPUT_LOST_EXIT;
}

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
      return written(0, out, err, "version");
    case OneShot::Help:
      out << usage_line() << '\n';
      return written(0, out, err, "usage line");
    case OneShot::SelfTest:
      try {
        return written(run_selftest(selftest_setup(), out, err), out, err, "self-test report");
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
