// Build step: composes the statistics pack's canonical text from its readable sources.
// usage: compose_pack <output> <pack.json> <procedures.json>...
#include <iostream>

#include "build_files.h"
#include "pack_composer.h"

int main(int argc, char** argv) {
  // The output, the base pack and at least one procedure file are required. Exit code 2 marks
  // wrong usage and 1 marks any other failure.
  if (argc < 4) {
    std::cerr << "usage: compose_pack <output> <pack.json> <procedures.json>...\n";
    return 2;
  }
  std::vector<tn::stats::PackSource> sources;
  for (int i = 2; i < argc; ++i) {
    tn::stats::PackSource source{argv[i], {}};
    if (!tn::tools::read_file(argv[i], source.text)) {
      std::cerr << "compose_pack: cannot read " << argv[i] << "\n";
      return 1;
    }
    sources.push_back(std::move(source));
  }
  // The first source read, argv[2], is the base pack. The remaining files become the procedure
  // list given to compose_pack.
  const tn::stats::PackSource base = std::move(sources.front());
  sources.erase(sources.begin());
  const auto text = tn::stats::compose_pack(base, sources);
  if (!text) {
    std::cerr << "compose_pack: " << text.error() << "\n";
    return 1;
  }
  if (!tn::tools::write_output(argv[1], *text)) {
    std::cerr << "compose_pack: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
