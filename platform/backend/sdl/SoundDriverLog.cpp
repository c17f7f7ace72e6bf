#include "platform/backend/sdl/SoundDriverLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace backend::sdl {
namespace {

#if defined(__linux__)
// ALSA's error handler type: file, line, function, error number, then a printf format.
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

__attribute__((format(printf, 5, 6))) void AlsaToLog(const char* file, int line, const char* function, int,
                                                    const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  engine::Debug::LogDetail(std::string("ALSA ") + (file ? file : "") + ":" + std::to_string(line) + " (" +
                           (function ? function : "") + ") " + text);
}
#endif

}  // namespace

void RouteSoundDriverMessagesToLog() {
#if defined(__linux__)
  static bool done = false;
  if (done) return;
  done = true;
  // SDL loads ALSA itself when it probes; loading it here first shares the one instance, whose
  // handler is then ours. Kept loaded: the handler must outlive every ALSA call.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaToLog);
#endif
}

}  // namespace backend::sdl
