#include <fcntl.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "entry/entry.h"

int main(int argc, char** argv) {
  // A standard stream the program was started without keeps its number, held read-only: a file
  // opened later (a font) would otherwise take it and receive what was meant for the stream, and
  // writes to it now fail as they would on the closed stream.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)open("/dev/null", O_RDONLY);
  // On Linux the arguments arrive already split.
  std::vector<std::string> args(argv, argv + argc);
  return tn::desktop::run_main(args, std::cout, std::cerr);
}
