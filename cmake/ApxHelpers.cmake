# apx_add_shared_library(name sources...)
# A library of the program folder whose state the whole process shares (class registry,
# resource tables, message sink): one copy in the process, however many programs and
# libraries link it. Found through the run path.
function(apx_add_shared_library name)
  add_library(${name} SHARED ${ARGN})
  # Symbols stay visible by default; no <target>_EXPORTS define, so the objects compile
  # exactly as a static library's would.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
endfunction()

# apx_add_tests([QT] NAME name SOURCES files... LIBS libs...)
# One GoogleTest executable per subsystem test folder, registered with CTest. With QT the
# program runs its tests on one offscreen QApplication and links the form-test driver
# (platform/qt/testing/fwtest.h).
# CTest runs a program in shards, about one for every three test sources: each shard is one
# process that runs its share of the tests (GoogleTest's sharding), so a test costs no process
# start of its own. With APX_TEST_EACH_IN_ITS_PROCESS every test is a CTest entry of its own.
function(apx_add_tests)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT APX_BUILD_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(APX_SANITIZE)
    # Test sources are most of the sanitized build's compile time: at -O0, with line tables
    # only (what a sanitizer's report names), and without UBSan's null, alignment and dynamic
    # type checks, which instrument every member access of the test code itself. The
    # program's own sources keep every check.
    target_compile_options(${T_NAME} PRIVATE -O0 -g1 -fno-sanitize=null,alignment,vptr)
  endif()
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} apx_fwtest GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    APX_BIN_DIR="${APX_BIN_DIR}"
    APX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    APX_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  if(APX_TEST_EACH_IN_ITS_PROCESS)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "APX_HOME=${APX_BIN_DIR}")
    return()
  endif()
  list(LENGTH T_SOURCES files)
  math(EXPR shards "(${files} + 2) / 3")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${T_NAME}[${number}/${shards}])
    add_test(NAME ${test} COMMAND ${T_NAME})
    # A death test runs in a fresh start of the program: a fork of a process that earlier tests
    # left with threads cannot check its own leaks.
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "APX_HOME=${APX_BIN_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_DEATH_TEST_STYLE=threadsafe")
  endforeach()
endfunction()

# apx_add_form_tests(NAME name SOURCES files... LIBS libs...)
# Tests of a subsystem's forms, views and dialogs: the program's resources registered, one
# offscreen QApplication, the form-test driver and the application driver
# (apx/app/testing/app_driver.h), which starts the application as apx starts.
function(apx_add_form_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  apx_add_tests(QT NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS} apx_appdriver apx_res_test_env)
  if(TARGET ${T_NAME})
    add_dependencies(${T_NAME} apx apx_data)
  endif()
endfunction()

# apx_add_resources([SHARED] NAME target INSTALL ns::Function HEADER path/ids.h
#                   [STRINGS file] [MENUS file] [DIALOGS files...] [IMAGES files...])
# Compiles resource texts (platform/base/resource_text.h) with rescomp into the library
# `target` (static, or shared with SHARED), whose function INSTALL registers them, and the
# header HEADER of the symbolic ids they name. The build stops with "file:line: what" on a
# bad text.
function(apx_add_resources)
  cmake_parse_arguments(R "SHARED" "NAME;INSTALL;HEADER;STRINGS;MENUS" "DIALOGS;IMAGES" ${ARGN})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${R_NAME})
  set(cpp ${gen}/${R_NAME}.cpp)
  set(header ${gen}/include/${R_HEADER})
  get_filename_component(header_dir ${header} DIRECTORY)
  file(MAKE_DIRECTORY ${header_dir})
  set(args --cpp ${cpp} --header ${header} --install ${R_INSTALL})
  set(inputs ${R_DIALOGS} ${R_IMAGES})
  if(R_STRINGS)
    list(APPEND args --strings ${R_STRINGS})
    list(APPEND inputs ${R_STRINGS})
  endif()
  if(R_MENUS)
    list(APPEND args --menus ${R_MENUS})
    list(APPEND inputs ${R_MENUS})
  endif()
  if(R_DIALOGS)
    list(APPEND args --dialogs ${R_DIALOGS})
  endif()
  if(R_IMAGES)
    list(APPEND args --images ${R_IMAGES})
  endif()
  add_custom_command(OUTPUT ${cpp} ${header}
    COMMAND rescomp ${args}
    DEPENDS rescomp ${inputs}
    COMMENT "Compiling the resources of ${R_NAME}"
    VERBATIM)
  if(R_SHARED)
    apx_add_shared_library(${R_NAME} ${cpp} ${header})
  else()
    add_library(${R_NAME} STATIC ${cpp} ${header})
  endif()
  target_include_directories(${R_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${gen}/include)
  target_link_libraries(${R_NAME} PUBLIC apx_platform_base)
endfunction()
