// The guard of the recursive walks over containers (text forms, JSON, equality): the path of
// containers being walked, to spot a container that holds itself, and a bound on the depth.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/value.h"

namespace tn {

// Containers nested deeper than this are not walked further.
inline constexpr std::size_t kMaxNesting = 1000;

class NestingPath {
 public:
  // Whether `container` is being walked already, further up the path.
  bool holds(const HeapObject* container) const {
    return std::find(path_.begin(), path_.end(), container) != path_.end();
  }
  bool full() const { return path_.size() >= kMaxNesting; }

  // Marks a container as being walked for the step's lifetime.
  class Step {
   public:
    Step(NestingPath& path, const HeapObject* container) : path_(path) {
      path_.path_.push_back(container);
    }
    ~Step() { path_.path_.pop_back(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    NestingPath& path_;
  };

 private:
  std::vector<const HeapObject*> path_;
};

}  // namespace tn
