// zlib streams: what goes in comes out, and a stream that is cut, damaged, not zlib at all, or
// would inflate past its bound is refused with a reason.
#include <gtest/gtest.h>

#include "platform/web/Deflate.h"

namespace {

TEST(Deflate, WhatGoesInComesOutAndABadStreamIsRefused) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "frame " + std::to_string(i % 97) + ";";
  const std::string stream = web::Deflate(text);
  ASSERT_LT(stream.size(), text.size() / 4);
  EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78u) << "a zlib header";
  std::string error;
  EXPECT_EQ(web::Inflate(stream, text.size(), error).value_or(""), text);

  std::string damaged = stream;
  damaged[damaged.size() / 2] ^= 0x5a;
  struct Case {
    const char* what;
    std::string bytes;
    size_t limit;
  } cases[] = {
      {"cut short", stream.substr(0, stream.size() / 2), text.size()},
      {"damaged", damaged, text.size()},
      {"not zlib", text.substr(0, 100), text.size()},
      {"past its bound", stream, text.size() - 1},
      {"empty", "", text.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_FALSE(web::Inflate(c.bytes, c.limit, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
