// Locates the shared reference data folder beside the checkout; tests skip when it is absent.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tn::testing {

inline std::filesystem::path shared_testdata_dir() {
  if (const char* env = std::getenv("TN_SHARED_DIR")) return std::filesystem::path(env) / "testdata";
  return std::filesystem::path(TN_SHARED_DIR) / "testdata";
}

}  // namespace tn::testing
