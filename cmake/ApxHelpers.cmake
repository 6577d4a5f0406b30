# apx_add_tests([QT] NAME name SOURCES files... LIBS libs...)
# One GoogleTest executable per subsystem test folder, registered with CTest. With QT the
# program runs its tests on one offscreen QApplication and links the form-test driver
# (platform/qt/testing/fwtest.h).
function(apx_add_tests)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT APX_BUILD_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} apx_fwtest GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    APX_BIN_DIR="${APX_BIN_DIR}"
    APX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    APX_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "APX_HOME=${APX_BIN_DIR}")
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
