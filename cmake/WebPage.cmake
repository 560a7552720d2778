# The browser page: build/web/ gets index.html, modavel.js (+ its worker), modavel.wasm, modavel.data (the
# fonts) and assets/ with assets.json: the resource folder the native build drew, fetched a file at a time as
# the game first reads it.
set(MODAVEL_WEB_OUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "where the page is written")
set(MODAVEL_WEB_ASSETS "${PROJECT_SOURCE_DIR}/build/bin/assets" CACHE PATH "the resource folder the art tool drew")
set(MODAVEL_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "where DejaVuSans.ttf and its bold are")
if(NOT EXISTS "${MODAVEL_WEB_ASSETS}/manifest.txt")
  message(FATAL_ERROR "no resource folder at ${MODAVEL_WEB_ASSETS}: build the native game first")
endif()

add_executable(modavel ${CMAKE_CURRENT_SOURCE_DIR}/web/web_main.cpp)
target_link_libraries(modavel PRIVATE modavel_app modavel_warnings)
target_compile_definitions(modavel PRIVATE MODAVEL_VERSION="${PROJECT_VERSION}")
set_target_properties(modavel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${MODAVEL_WEB_OUT}")
target_link_options(modavel PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=1GB
  # The picture decoder's worker and SDL's audio thread.
  -sPTHREAD_POOL_SIZE=4
  -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_modavel_dump','_modavel_frame_times','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','ccall','addRunDependency','removeRunDependency']"
  # SDL's audio calls these from its own JavaScript (a file: make would double the names' dollar signs).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library_funcs.json"
  -Wno-pthreads-mem-growth
  "SHELL:--preload-file ${MODAVEL_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${MODAVEL_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(web_assets ALL
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/web_assets.py "${MODAVEL_WEB_ASSETS}" "${MODAVEL_WEB_OUT}"
  COMMENT "Copying the resource folder into ${MODAVEL_WEB_OUT}/assets")
# Copied again whenever it changes (a configure dependency).
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/index.html "${MODAVEL_WEB_OUT}/index.html" COPYONLY)
