#pragma once
// Operators' passwords, kept only as Argon2id hashes in libsodium's string form (the salt and
// the cost travel inside it, so a later cost still checks older hashes).
#include <string>
#include <string_view>

namespace gameserver {

inline constexpr std::size_t kMinPasswordBytes = 10;
inline constexpr std::size_t kMaxPasswordBytes = 256;

// The stored form of a new password. Throws std::runtime_error when memory runs short.
std::string HashPassword(std::string_view password);
// True when `password` is the one `hash` was made from. Takes as long whether it matches or not;
// CheckNoPassword takes as long again, for a name that has no hash, so a guess cannot tell
// names apart by the time of the answer.
bool CheckPassword(std::string_view password, const std::string& hash);
void CheckNoPassword(std::string_view password);

}  // namespace gameserver
