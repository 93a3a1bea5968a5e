// Access to data files built into the program (see cmake/embed.cmake).
#pragma once

#include <cstddef>
#include <string_view>

#define TN_DECLARE_EMBEDDED(symbol)                              \
  extern "C" const unsigned char tn_embedded_##symbol[];        \
  extern "C" const std::size_t tn_embedded_##symbol##_size;

#define TN_EMBEDDED_TEXT(symbol)                                                   \
  std::string_view(reinterpret_cast<const char*>(tn_embedded_##symbol),           \
                   tn_embedded_##symbol##_size)
