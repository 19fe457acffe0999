# mj_library(NAME [DEPS lib...] [PRIVATE_DEPS lib...]): a static library from every .cpp in the
# calling folder and its subfolders, except subfolders that build a library of their own. DEPS are
# the libraries its headers need (passed on to its users); PRIVATE_DEPS only its sources need.
# Which folder may include which is written once, in src/layers.txt, and checked by
# scripts/check-layers; the DEPS here follow that table.
function(mj_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(other ${own_libraries})
    get_filename_component(other_dir ${other} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${other_dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# mj_test(NAME LABEL label SOURCES src... [DEPS lib...] [ENV VAR=value...])
# A GoogleTest binary registered with CTest under one label. Time zones are pinned per test.
function(mj_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock mj_testmain)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(env "TZ=UTC" "MJ_ASSETS_DIR=${MJ_BUILD_ASSETS_DIR}" "MJ_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${env}")
endfunction()
