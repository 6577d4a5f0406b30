# The bottom layer: no target under platform/ links, and no file under platform/ includes,
# anything from apx/ or engines/. apx_add_layering_tests() writes what every platform target
# links (directly or through other targets) into the build tree and adds the tests that
# check it with CheckLayering.cmake.

# Appends to `out` every target that `target` links, directly or through other targets.
function(_apx_linked_targets target out)
  set(seen ${${out}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(dep IN LISTS direct interface)
    if(TARGET ${dep} AND NOT dep IN_LIST seen)
      list(APPEND seen ${dep})
      _apx_linked_targets(${dep} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(apx_add_layering_tests)
  set(lines "")
  foreach(dir platform/base platform/qt)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      set(linked "")
      _apx_linked_targets(${target} linked)
      foreach(dep IN LISTS linked)
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported)
          get_target_property(dep_dir ${dep} SOURCE_DIR)
          file(RELATIVE_PATH dep_dir ${PROJECT_SOURCE_DIR} ${dep_dir})
          string(APPEND lines "${target} ${dep} ${dep_dir}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(links ${CMAKE_BINARY_DIR}/layering/platform_links.txt)
  file(WRITE ${links} "${lines}")

  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
  add_test(NAME Layering.PlatformUsesNothingAbove
           COMMAND ${CMAKE_COMMAND} -DPLATFORM=${PROJECT_SOURCE_DIR}/platform -DLINKS=${links} -P ${check})
  # The check itself, on a platform folder that includes from apx/ and links apx_core.
  set(fixture ${PROJECT_SOURCE_DIR}/cmake/tests/layering)
  add_test(NAME Layering.AnIncludeOrLinkFromApxFails
           COMMAND ${CMAKE_COMMAND} -DPLATFORM=${fixture}/platform -DLINKS=${fixture}/links.txt -P ${check})
  set_tests_properties(Layering.AnIncludeOrLinkFromApxFails PROPERTIES PASS_REGULAR_EXPRESSION
    "platform/qt/form_helper.h:3: includes apx/core/text/string_ex.h.*apx_platform_qt links apx_core of apx/core")
endfunction()
