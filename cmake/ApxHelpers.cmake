# apx_add_tests(NAME name SOURCES files... LIBS libs...)
# One GoogleTest executable per subsystem test folder, registered with CTest.
function(apx_add_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT APX_BUILD_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    APX_BIN_DIR="${APX_BIN_DIR}"
    APX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    APX_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "APX_HOME=${APX_BIN_DIR}")
endfunction()
