/*
 * Builds the window title from the index entry for MODEL_ID and the command name from the same id.
 */
#include "app/program_names.h"

namespace tn::desktop {

std::string app_title(const std::vector<IndexModel>& index) {
  if (const IndexModel* model = find_index_model(index, MODEL_ID))
    return "Tolven " + model->display;
  return "Tolven";
}

std::string app_title() { return app_title(load_model_index()); }

std::string program_name() { return std::string("tolven-") + MODEL_ID; }

}  // namespace tn::desktop
