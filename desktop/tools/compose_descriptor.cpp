// Build step: composes the built-in model descriptor from the statistics pack, the model index
// and the topic source files.
// usage: compose_descriptor <output> <model_index.json> <topic.json>...
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "descriptor_composer.h"
#include "model.h"

namespace {

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

int compose(int argc, char** argv) {
  std::string index_text;
  if (!read_file(argv[2], index_text)) {
    std::cerr << "compose_descriptor: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::vector<tn::desktop::DescriptorSource> sources;
  for (int i = 3; i < argc; ++i) {
    tn::desktop::DescriptorSource source{argv[i], {}};
    if (!read_file(argv[i], source.text)) {
      std::cerr << "compose_descriptor: cannot read " << argv[i] << "\n";
      return 1;
    }
    sources.push_back(std::move(source));
  }
  const auto text =
      tn::desktop::compose_descriptor(tn::stats::statistics_model(), index_text, sources);
  if (!text) {
    std::cerr << "compose_descriptor: " << text.error() << "\n";
    return 1;
  }
  // A partly written descriptor must not look up to date to the build.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out || !out.write(text->data(), static_cast<std::streamsize>(text->size())) ||
      !out.flush()) {
    out.close();
    std::remove(argv[1]);
    std::cerr << "compose_descriptor: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: compose_descriptor <output> <model_index.json> <topic.json>...\n";
    return 2;
  }
  try {
    return compose(argc, argv);
  } catch (const std::exception& e) {  // the pack itself does not load
    std::cerr << "compose_descriptor: " << e.what() << "\n";
    return 1;
  }
}
