/*
 * Wraps zlib in two one-shot calls: Deflate packs a whole buffer into one stream, and Inflate
 * unpacks a stream chunk by chunk, so that its size limit holds while the output grows.
 */
#include "platform/web/Deflate.h"

#include <zlib.h>

namespace web {

std::string Deflate(std::string_view bytes) {
  // Holds the worst-case size going in; compress2 overwrites it with the real one, to which `out`
  // is then cut.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  const int code = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                             static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
  if (code != Z_OK) return {};  // only a lack of memory gets here
  out.resize(size);
  return out;
}

std::optional<std::string> Inflate(std::string_view stream, size_t limit, std::string& error) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "the decompressor cannot start";
    return std::nullopt;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char chunk[64 * 1024];
  int code = Z_OK;
  while (code == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    code = inflate(&z, Z_NO_FLUSH);
    const size_t got = sizeof chunk - z.avail_out;
    // Tested before appending, so `out` never passes the limit: with a limit of 100000 a full
    // first chunk (65536) fits, a full second (131072) fails.
    if (out.size() + got > limit) {
      inflateEnd(&z);
      error = "it inflates past " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    out.append(chunk, got);
    if (code == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ran out before the stream's end
  }
  inflateEnd(&z);
  if (code != Z_STREAM_END) {
    error = code == Z_BUF_ERROR || code == Z_OK ? "the stream is cut short" : "the stream is damaged";
    return std::nullopt;
  }
  return out;
}

}  // namespace web
