// JSON values written as text in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace tn::testing {

// The value of a JSON text; a test failure (and null) when the text is not JSON.
inline json::Value parse_json(const std::string& text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text << ": " << r.error.message;
  return r ? *r.value : json::Value();
}

}  // namespace tn::testing
