# kivo_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR
# (subfolders included), so adding a source file needs no CMake edit.
function(kivo_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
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

# kivo_layers(FILE): one library a line of the layer list, lowest first,
# each linking the one before it. The common layer is made by common/ (it
# needs the font step); the program layer is header-only; a folder's
# library takes the folder's own sources, not those of a folder that is a
# layer of its own (map/format).
function(kivo_layers list_file)
  file(STRINGS ${list_file} lines REGEX "^[a-z]")
  set(folders "")
  foreach(line ${lines})
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(GET fields 1 folder)
    list(APPEND folders ${folder})
  endforeach()
  set(below "")
  foreach(line ${lines})
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(GET fields 0 layer)
    list(GET fields 1 folder)
    set(lib kivo_${layer})
    if(layer STREQUAL "common")
      # made by common/CMakeLists.txt
    elseif(layer STREQUAL "program")
      add_library(${lib} INTERFACE)
      target_link_libraries(${lib} INTERFACE ${below})
    else()
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
      list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
      foreach(other ${folders})
        if(NOT other STREQUAL folder AND other MATCHES "^${folder}/")
          list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${other}/")
        endif()
      endforeach()
      _kivo_add_library(${lib} "${srcs}" ${below})
    endif()
    set(below ${lib})
  endforeach()
endfunction()
