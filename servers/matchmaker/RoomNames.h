#pragma once
// Fresh room names nobody can guess (a player who could would walk into other players' duels):
// 128 bits from the system's random source, as 32 hexadecimal digits.
#include <string>

namespace matchmaker {

std::string NewRoomName();
// A fair coin from the same source: which of a pair plays team 1.
bool CoinFlip();

}  // namespace matchmaker
