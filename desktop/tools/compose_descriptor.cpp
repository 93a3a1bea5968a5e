// Build step: composes the built-in model descriptor from the statistics pack, the model index
// and the topic source files.
// usage: compose_descriptor <output> <model_index.json> <topic.json>...
#include <exception>
#include <iostream>

#include "build_files.h"
#include "descriptor_composer.h"
#include "model.h"

namespace {

int compose(int argc, char** argv) {
  std::string index_text;
  if (!tn::tools::read_file(argv[2], index_text)) {
    std::cerr << "compose_descriptor: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::vector<tn::desktop::DescriptorSource> sources;
  for (int i = 3; i < argc; ++i) {
    tn::desktop::DescriptorSource source{argv[i], {}};
    if (!tn::tools::read_file(argv[i], source.text)) {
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
  if (!tn::tools::write_output(argv[1], *text)) {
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
