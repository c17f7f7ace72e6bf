# Helpers shared by every folder's CMakeLists.

# Adds each listed sub-folder that has a CMakeLists.txt, so folders can arrive one at a time.
# DRAVO_SKIP_DIRS (paths relative to the source root, ";"-separated) leaves folders out of a
# local build.
function(dravo_add_subdirs)
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dir ${ARGN})
    if("${here}/${dir}" IN_LIST DRAVO_SKIP_DIRS)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# dravo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib...)
# One GoogleTest executable registered as one CTest test.
function(dravo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    DRAVO_ASSETS_DIR="${DRAVO_ASSETS_DIR}"
    DRAVO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    DRAVO_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
endfunction()

# dravo_add_bench(NAME name SOURCES a.cpp LIBS lib...)
function(dravo_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE DRAVO_ASSETS_DIR="${DRAVO_ASSETS_DIR}")
endfunction()
