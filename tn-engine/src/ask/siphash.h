// SipHash-1-3: one compression round per 8-byte block and three finalisation rounds, over a stream
// of bytes fed in any pieces (the hash is that of the pieces joined). A fast keyed hash of short
// inputs; with both keys zero it is a plain content hash.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tn {

class SipHash13 {
 public:
  explicit SipHash13(std::uint64_t k0 = 0, std::uint64_t k1 = 0)
      : v0_(k0 ^ 0x736F6D6570736575ULL),
        v1_(k1 ^ 0x646F72616E646F6DULL),
        v2_(k0 ^ 0x6C7967656E657261ULL),
        v3_(k1 ^ 0x7465646279746573ULL) {}

  void write(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    const std::size_t filled = length_ % 8;  // bytes of the block begun by an earlier write
    length_ += n;
    if (filled != 0) {
      const std::size_t wanted = 8 - filled;
      if (n < wanted) {
        tail_ |= load_le(p, n) << (8 * filled);
        return;
      }
      compress(tail_ | (load_le(p, wanted) << (8 * filled)));
      p += wanted;
      n -= wanted;
    }
    for (; n >= 8; p += 8, n -= 8) compress(load_block(p));
    tail_ = load_le(p, n);
  }

  // The eight bytes of the number, least significant first.
  void write_u64(std::uint64_t n) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    write(std::string_view(bytes, 8));
  }

  // The hash of everything written so far; the hasher can go on taking bytes afterwards.
  std::uint64_t finish() const {
    SipHash13 s = *this;
    // The last block: the bytes left over, and the length (mod 256) in the top byte.
    s.compress(s.tail_ | (static_cast<std::uint64_t>(length_ & 0xFF) << 56));
    s.v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) s.round();
    return s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
  }

 private:
  static constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

  void round() {
    v0_ += v1_;
    v1_ = rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = rotl(v0_, 32);
    v2_ += v3_;
    v3_ = rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = rotl(v2_, 32);
  }

  static std::uint64_t load_block(const unsigned char* p) {
    std::uint64_t m;
    std::memcpy(&m, p, 8);
    if constexpr (std::endian::native == std::endian::big) m = std::byteswap(m);
    return m;
  }

  // The first `n` bytes at p (at most 8), least significant first.
  static std::uint64_t load_le(const unsigned char* p, std::size_t n) {
    std::uint64_t m = 0;
    for (std::size_t i = n; i-- > 0;) m = (m << 8) | p[i];
    return m;
  }

  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;    // the bytes of the block being filled, least significant first
  std::uint64_t length_ = 0;  // bytes written
};

}  // namespace tn
