# kivo_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR
# (subfolders included), so adding a source file needs no CMake edit.
function(kivo_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  _kivo_add_library(${name} "${srcs}" ${ARGN})
endfunction()

# kivo_library_flat(NAME DIR [DEPS ...]): as kivo_library, DIR's own files only.
function(kivo_library_flat name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  _kivo_add_library(${name} "${srcs}" ${ARGN})
endfunction()

function(_kivo_add_library name srcs)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# kivo_test(NAME DIR [DEPS ...]): one GoogleTest binary of every .cpp in DIR.
function(kivo_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KIVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KIVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 300)
endfunction()
