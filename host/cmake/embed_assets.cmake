# Compresses the built interface (TAVRIMO_UI_DIST) with Brotli at build time and emits a C++
# source holding the bytes; the host decodes them when the web view asks for a file.
# The file list is globbed with CONFIGURE_DEPENDS so a new build of the interface (new hashed
# names) re-runs configuration, and every file is a dependency so changed contents re-embed.

add_executable(tavrimo_embed_assets ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_assets.cc)
target_link_libraries(tavrimo_embed_assets PRIVATE tavrimo_warnings PkgConfig::TAVRIMO_BROTLI)

file(GLOB_RECURSE TAVRIMO_UI_DIST_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS "${TAVRIMO_UI_DIST}/*")
# The web build also leaves .br and .gz copies for the backend's file server; the host compresses
# every file itself, so it embeds the originals only.
list(FILTER TAVRIMO_UI_DIST_FILES EXCLUDE REGEX "\\.(br|gz)$")
if(EXISTS "${TAVRIMO_UI_DIST}/index.html")
  set(TAVRIMO_EMBED_ROOT "${TAVRIMO_UI_DIST}")
  set(TAVRIMO_EMBED_FILES ${TAVRIMO_UI_DIST_FILES})
else()
  # scripts/build.sh builds the interface after this first configuration (its backend
  # configuration document needs the backend); its files appearing re-run configuration.
  if(TAVRIMO_UI_BUILT_LATER)
    set(_tavrimo_missing_ui STATUS)
  else()
    set(_tavrimo_missing_ui WARNING)
  endif()
  message(${_tavrimo_missing_ui} "Tavrimo host: ${TAVRIMO_UI_DIST}/index.html not found; embedding a placeholder page. "
    "Build the interface first: cd ui && npx vite build")
  set(TAVRIMO_EMBED_ROOT "${CMAKE_CURRENT_SOURCE_DIR}/resources/placeholder")
  file(GLOB_RECURSE TAVRIMO_EMBED_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS "${TAVRIMO_EMBED_ROOT}/*")
endif()

set(TAVRIMO_EMBEDDED_ASSETS_CC "${CMAKE_CURRENT_BINARY_DIR}/embedded_assets_data.cc")
set(TAVRIMO_EMBED_LIST "${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.list")
string(REPLACE ";" "\n" _tavrimo_embed_lines "${TAVRIMO_EMBED_FILES}")
file(WRITE "${TAVRIMO_EMBED_LIST}.in" "${_tavrimo_embed_lines}\n")
configure_file("${TAVRIMO_EMBED_LIST}.in" "${TAVRIMO_EMBED_LIST}" COPYONLY)

add_custom_command(
  OUTPUT "${TAVRIMO_EMBEDDED_ASSETS_CC}"
  COMMAND tavrimo_embed_assets "${TAVRIMO_EMBEDDED_ASSETS_CC}" "${TAVRIMO_EMBED_ROOT}" "${TAVRIMO_EMBED_LIST}"
  DEPENDS tavrimo_embed_assets ${TAVRIMO_EMBED_FILES} "${TAVRIMO_EMBED_LIST}"
  COMMENT "Compressing and embedding the interface assets"
  VERBATIM)
