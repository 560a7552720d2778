# The browser build (emcmake, Debian's emscripten): the same targets the native build finds, made from the
# libraries scripts/web-deps built into MODAVEL_WEB_DEPS, and the header-only ones from Debian's headers.
if(NOT MODAVEL_WEB_DEPS OR NOT EXISTS "${MODAVEL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "MODAVEL_WEB_DEPS must name the prefix scripts/web-deps prints")
endif()
set(WEB_LIB "${MODAVEL_WEB_DEPS}/lib")
set(WEB_INC "${MODAVEL_WEB_DEPS}/include")

# Pictures are decoded ahead on a worker thread, so everything is built with threads (the page is served
# cross-origin isolated for SharedArrayBuffer).
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# This libc++ keeps coroutines under std::experimental (engine/coroutine.h) and warns that it does.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${WEB_LIB}/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
web_library(web_zlib libz.a "${WEB_INC}")
web_library(web_freetype libfreetype.a "${WEB_INC}/freetype2")
set_property(TARGET web_freetype PROPERTY INTERFACE_LINK_LIBRARIES web_zlib)
web_library(PkgConfig::LIBPNG libpng16.a "${WEB_INC}")
set_property(TARGET PkgConfig::LIBPNG PROPERTY INTERFACE_LINK_LIBRARIES web_zlib)
web_library(JPEG::JPEG libjpeg.a "${WEB_INC}")
web_library(PkgConfig::SNDFILE libsndfile.a "${WEB_INC}")
web_library(SDL2::SDL2 libSDL2.a "${WEB_INC};${WEB_INC}/SDL2")
web_library(SDL2_image::SDL2_image libSDL2_image.a "${WEB_INC};${WEB_INC}/SDL2")
set_property(TARGET SDL2_image::SDL2_image PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2 PkgConfig::LIBPNG)
web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${WEB_INC};${WEB_INC}/SDL2")
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2 web_freetype)
web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${WEB_INC};${WEB_INC}/SDL2")
set_property(TARGET SDL2_mixer::SDL2_mixer PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)

# Header-only: nlohmann-json, spdlog, fmt and tweeny from Debian, seen through a folder that holds only them (the
# host's /usr/include must not leak into the browser build).
set(WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${WEB_HEADERS}")
foreach(dir nlohmann spdlog fmt tweeny)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HEADERS}")
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HEADERS}"
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY")
find_package(Threads REQUIRED)
