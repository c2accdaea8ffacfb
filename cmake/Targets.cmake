# Shared compile settings and helpers for the project's own targets.
add_library(poptower_options INTERFACE)
target_compile_options(poptower_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(poptower_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(poptower_options INTERFACE
  POPTOWER_VERSION="${PROJECT_VERSION}"
  POPTOWER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(POPTOWER_SANITIZE)
  target_compile_options(poptower_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(poptower_options INTERFACE -fsanitize=address,undefined)
endif()
# Debug test programs are ~600 MB each of debug info; compressed they take a third of the disk.
target_link_options(poptower_options INTERFACE
  $<$<CONFIG:Debug>:LINKER:--compress-debug-sections=zlib>)

# poptower_library(NAME DIR [EXCLUDE regex] [DEPS ...])
# One library per source folder; its sources are every .cpp below DIR.
function(poptower_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC poptower_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE poptower_options ${ARG_DEPS})
  endif()
endfunction()

# poptower_test(NAME DIR DEPS ...)
# One test program per test folder; each GoogleTest case becomes a ctest test,
# so ctest -j runs them in parallel.
function(poptower_test name dir)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gmock GTest::gtest_main)
  # HOME points into the build tree so a test that forgets its own temp folder can
  # never touch the developer's real player data.
  set(props ENVIRONMENT
    "POPTOWER_DATA_DIR=${PROJECT_SOURCE_DIR}/data;HOME=${CMAKE_BINARY_DIR}/test-home;POPTOWER_HOME=")
  if(ARG_TIMEOUT)
    list(APPEND props TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
