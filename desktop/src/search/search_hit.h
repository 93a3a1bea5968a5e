// One capability in a search or route list.
#pragma once

#include <string>

namespace tn::desktop {

struct SearchHit {
  std::string key;
  std::string name;
  std::string topic;  // the index topic that lists the capability; may be empty
  std::string model_display;
  std::string model_id;
  float score = 0.0f;  // higher is better; 0 for hits that carry no score
  bool operator==(const SearchHit&) const = default;
};

}  // namespace tn::desktop
