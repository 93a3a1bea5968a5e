// Build step: composes the statistics pack's canonical text from its readable sources.
// usage: compose_pack <output> <pack.json> <procedures.json>...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "pack_composer.h"

namespace {

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: compose_pack <output> <pack.json> <procedures.json>...\n";
    return 2;
  }
  std::vector<tn::stats::PackSource> sources;
  for (int i = 2; i < argc; ++i) {
    tn::stats::PackSource source{argv[i], {}};
    if (!read_file(argv[i], source.text)) {
      std::cerr << "compose_pack: cannot read " << argv[i] << "\n";
      return 1;
    }
    sources.push_back(std::move(source));
  }
  const tn::stats::PackSource base = std::move(sources.front());
  sources.erase(sources.begin());
  const auto text = tn::stats::compose_pack(base, sources);
  if (!text) {
    std::cerr << "compose_pack: " << text.error() << "\n";
    return 1;
  }
  // A partly written pack must not look up to date to the build.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out || !out.write(text->data(), static_cast<std::streamsize>(text->size())) || !out.flush()) {
    out.close();
    std::remove(argv[1]);
    std::cerr << "compose_pack: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
