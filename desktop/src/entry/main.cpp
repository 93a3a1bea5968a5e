#include <iostream>
#include <string>
#include <vector>

#include "entry/entry.h"

int main(int argc, char** argv) {
  // On Linux the arguments arrive already split.
  std::vector<std::string> args(argv, argv + argc);
  return tn::desktop::run_main(args, std::cout, std::cerr);
}
