// Lets the page's tests read what the game has saved, as the desktop tests read the dump:
//   Module.ccall('dravo_saved_int', 'number', ['string', 'number'], ['souls', 1])
#include <emscripten.h>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

// The value saved under `key` in the protected store (`isProtected` 1) or the plain one; -1
// when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE int dravo_saved_int(const char* key, int isProtected) {
  return isProtected ? prefs::ProtectedPrefs::GetInt(key, -1) : prefs::PlayerPrefs::GetInt(key, -1);
}
