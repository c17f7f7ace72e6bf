# The browser build (emcmake, see scripts/build-web.sh): only the game, with its assets packed
# into the page's file system at /assets. The servers, tools, tests and benches stay desktop-only.
set(DRAVO_ASSETS_DIR /assets)
set(DRAVO_TESTS OFF CACHE BOOL "" FORCE)
set(DRAVO_BENCH OFF CACHE BOOL "" FORCE)
list(APPEND DRAVO_SKIP_DIRS app/gameserver app/matchmaker app/rooms app/verifier)
# The game's parsers and file code throw and catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Headers this Emscripten's C++ library lacks under their C++20 names.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web-include/LibraryCompat.h")
