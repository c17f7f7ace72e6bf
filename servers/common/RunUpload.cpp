/*
 * Packs and unpacks replay documents with zlib, holding the unpacked size to a limit while it
 * grows.
 */
#include "servers/common/RunUpload.h"

#include <zlib.h>

namespace servers {

std::optional<std::string> InflateReplay(std::string_view compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buffer[1 << 16];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    // Checked after each 64 KB chunk, so the output passes the limit by less than one chunk before
    // the loop ends.
    if (out.size() > kMaxReplayBytes) rc = Z_DATA_ERROR;
    // A completely filled buffer may mean more output is pending, so only one with room left shows
    // that the input ran out.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;  // the stream ends early
  }
  inflateEnd(&z);
  // Bytes after the stream's end are no part of a replay either.
  if (rc != Z_STREAM_END || z.avail_in != 0) return std::nullopt;
  return out;
}

std::string DeflateReplay(std::string_view document) {
  // compressBound gives the worst case; compress2 then overwrites size with the length actually
  // used.
  uLongf size = compressBound(static_cast<uLong>(document.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(document.data()),
                static_cast<uLong>(document.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

}  // namespace servers
