// Model packs written as JSON text in tests.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "core/model_pack.h"

namespace tn::testing {

// The loaded pack; a test failure (and an empty pack) when it does not load.
inline ModelPack load_test_pack(std::string_view text) {
  auto pack = load_pack(text);
  EXPECT_TRUE(pack.has_value()) << pack.error();
  return pack ? std::move(*pack) : ModelPack();
}

}  // namespace tn::testing
