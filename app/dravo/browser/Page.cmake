# The page: build-web/page/ holds index.html, its script, the wasm and the packed assets.
set(DRAVO_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "The interface's font, packed at the same path in the page's file system")
set_target_properties(dravo PROPERTIES
  OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
set(shell ${CMAKE_CURRENT_LIST_DIR}/shell.html)
target_link_options(dravo PRIVATE
  --shell-file ${shell}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${DRAVO_FONT_FILE}@${DRAVO_FONT_FILE}"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=128MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0  # this Emscripten calls its HTML minifier wrongly
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXPORTED_FUNCTIONS=_main,_dravo_saved_int,_dravo_best_score,_dravo_fight_side,_dravo_shown
  # SDL's sound in the browser calls these from its inline script.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/LibraryFunctions.json)
set_property(TARGET dravo APPEND PROPERTY LINK_DEPENDS ${shell})
# Static archives: what vorbisfile's pkg-config entry lists only for static links.
find_library(DRAVO_WEB_VORBIS vorbis REQUIRED)
find_library(DRAVO_WEB_OGG ogg REQUIRED)
target_link_libraries(dravo PRIVATE ${DRAVO_WEB_VORBIS} ${DRAVO_WEB_OGG})
