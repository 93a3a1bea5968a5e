/*
 * Decides what a launch does from its arguments: a version or help request prints one line to
 * `out` and returns 0, while a self-test request and an ordinary launch, whose options are read,
 * write a notice to `err` and return 1.
 */
#include "app/entry.h"

#include <ostream>

#include "app/command_line.h"
#include "app/program_names.h"

namespace tn::desktop {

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
      err << program_name() << ": this build has no self-test yet\n";
      return 1;
    case OneShot::None: break;
  }
  (void)collect_launch_options(args);
  err << program_name() << ": this build has no window yet\n";
  return 1;
}

}  // namespace tn::desktop
