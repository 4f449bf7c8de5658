# The web build's libraries: the WebAssembly prefix that scripts/build-web-deps
# makes from Debian's source packages, under the same target names as the
# desktop build, so that no library target says which build it is in.
if(NOT LIFESPAN_WEB_DEPS)
  if(DEFINED ENV{WEB_DEPS_PREFIX})
    set(LIFESPAN_WEB_DEPS "$ENV{WEB_DEPS_PREFIX}")
  else()
    message(FATAL_ERROR "LIFESPAN_WEB_DEPS is not set: run scripts/build-web-deps (make web does)")
  endif()
endif()
if(NOT EXISTS "${LIFESPAN_WEB_DEPS}/stamps/complete")
  message(FATAL_ERROR "${LIFESPAN_WEB_DEPS} is not a complete web prefix: run scripts/build-web-deps")
endif()
set(web_inc "${LIFESPAN_WEB_DEPS}/include")
set(web_lib "${LIFESPAN_WEB_DEPS}/lib")

# Emscripten's libc++ lacks a few C++20 pieces the code uses; web/compat fills them in.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat ${web_inc})
# clang 14 takes the coroutine traits that web/compat/coroutine names in std and
# warns that they live in std::experimental: true, and meant.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(lifespan_web_lib target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEFINES;LINK" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  foreach(l ${ARG_LIBS})
    target_link_libraries(${target} INTERFACE "${web_lib}/${l}")
  endforeach()
  if(ARG_INCLUDES)
    target_include_directories(${target} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${target} INTERFACE ${ARG_DEFINES})
  endif()
  if(ARG_LINK)
    target_link_options(${target} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# No threads in the page (-pthread needs cross-origin isolation): std::mutex is a no-op there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
lifespan_web_lib(SDL2::SDL2 LIBS libSDL2.a INCLUDES ${web_inc} ${web_inc}/SDL2)
lifespan_web_lib(SDL2_ttf::SDL2_ttf LIBS libSDL2_ttf.a libfreetype.a)
set(SDL2_ttf_FOUND TRUE)
lifespan_web_lib(Bullet::Bullet LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a
  INCLUDES ${web_inc}/bullet)
lifespan_web_lib(box2d::box2d LIBS libbox2d.a)
lifespan_web_lib(SQLite::SQLite3 LIBS libsqlite3.a)
lifespan_web_lib(OpenSSL::Crypto LIBS libcrypto.a)
lifespan_web_lib(fmt::fmt LIBS libfmt.a)
# spdlog as headers over the compiled fmt (Debian's headers, no compiled spdlog needed).
lifespan_web_lib(spdlog::spdlog DEFINES SPDLOG_FMT_EXTERNAL)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
lifespan_web_lib(nlohmann_json::nlohmann_json)
lifespan_web_lib(PkgConfig::SNDFILE LIBS libsndfile.a)
# Emscripten's own OpenAL over Web Audio.
lifespan_web_lib(OpenAL::OpenAL LINK -lopenal)
set(OpenAL_FOUND TRUE)
# WebRequest uses the browser's fetch there (engine/platform/web_transfer_web.cpp).
lifespan_web_lib(PkgConfig::HTTPLIB)
# WebGL2 through Emscripten's GLES3 headers: no loader.
lifespan_web_lib(PkgConfig::EPOXY LINK -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
# stb's implementations are compiled here (Debian's libstb is a host library).
add_library(lifespan_stb_impl STATIC ${PROJECT_SOURCE_DIR}/web/stb_impl.c)
target_include_directories(lifespan_stb_impl SYSTEM PRIVATE ${web_inc}/stb)
lifespan_web_lib(PkgConfig::STB INCLUDES ${web_inc}/stb)
target_link_libraries(PkgConfig::STB INTERFACE lifespan_stb_impl)

if(NOT TARGET asio::asio)
  add_library(asio::asio INTERFACE IMPORTED GLOBAL)
  target_compile_definitions(asio::asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
endif()
