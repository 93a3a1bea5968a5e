// Program defects ("panics"): thrown as exceptions and caught only at the compute-job boundary
// and in the self-test. Expected failures are values, never exceptions.
#pragma once

#include <stdexcept>
#include <string>

namespace tn {

class Panic : public std::logic_error {
 public:
  explicit Panic(const std::string& message) : std::logic_error(message) {}
};

[[noreturn]] inline void panic(const std::string& message) { throw Panic(message); }

}  // namespace tn
