# One CMake library per source folder: every .cpp below the folder belongs to it,
# so adding a unit needs no edit here; EXCLUDE names files and folders below it
# (relative to it) that belong elsewhere. scripts/check-layers.sh reads these
# calls to check that no file includes a header of a library its own does not link.
function(vx_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;OPTIONS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    cmake_path(ABSOLUTE_PATH excluded BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} NORMALIZE)
    foreach(source ${sources})
      cmake_path(IS_PREFIX excluded ${source} NORMALIZE below)
      if(below)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A program: its one source file over the libraries it links.
function(vx_program name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# One test program per source library: every .cpp below tests/<dir> is part of it.
# Files named *ThreadTest.cpp are also gathered into the ThreadSanitizer build.
function(vx_test_program name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(VX_TSAN)
    list(FILTER sources INCLUDE REGEX "ThreadTest\\.cpp$")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE vx_test_support ${ARG_DEPS})
  # A test that hangs fails after two minutes instead of holding the suite.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
