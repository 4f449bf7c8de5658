# Shared compile settings and helpers for the project's targets.

add_library(lifespan_warnings INTERFACE)
target_compile_options(lifespan_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports std::string concatenation under -O2 as overlapping memcpy (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lifespan_warnings INTERFACE -Wno-restrict)
endif()
if(LIFESPAN_WERROR)
  target_compile_options(lifespan_warnings INTERFACE -Werror)
endif()

# lifespan_library(NAME DIR [DEPS ...]): one static library per source folder.
# Sources are globbed so that adding a file needs no CMake edit.
function(lifespan_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/testing/")
  # A platform seam with two sides: NAME_web.cpp in the page build, NAME_native.cpp elsewhere.
  if(EMSCRIPTEN)
    list(FILTER srcs EXCLUDE REGEX "_native\\.cpp$")
  else()
    list(FILTER srcs EXCLUDE REGEX "_web\\.cpp$")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE lifespan_warnings)
endfunction()

# lifespan_test_suite(NAME DIR DEPS...): one GoogleTest binary per tests/ folder.
function(lifespan_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_fixture.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main lifespan_warnings)
  target_compile_definitions(${name} PRIVATE
    LIFESPAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LIFESPAN_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  # Labelled by suite, so that a run can pick whole suites (ctest -L).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
endfunction()
