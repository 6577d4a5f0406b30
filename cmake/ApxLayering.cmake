# The bottom layer: no target under platform/ links, and no file under platform/ includes,
# anything from apx/ or engines/. apx_add_layering_tests() writes what every platform target
# links (directly or through other targets) into the build tree and adds the tests that
# check it with CheckLayering.cmake; it also writes every direct link between the project's
# own targets and adds the test that finds library cycles in them with CheckLibraryCycles.cmake.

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

# Adds the targets of `dir` and of every folder below it to the global APX_ALL_TARGETS.
function(_apx_targets_below dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set_property(GLOBAL APPEND PROPERTY APX_ALL_TARGETS ${found})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _apx_targets_below(${sub})
  endforeach()
endfunction()

# "<target> <target it links>" for every direct link between the project's own targets.
function(_apx_write_direct_links file)
  set_property(GLOBAL PROPERTY APX_ALL_TARGETS "")
  _apx_targets_below(${PROJECT_SOURCE_DIR})
  get_property(all GLOBAL PROPERTY APX_ALL_TARGETS)
  set(lines "")
  foreach(target IN LISTS all)
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(deps ${direct} ${interface})
    list(REMOVE_DUPLICATES deps)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep} AND dep IN_LIST all)
        string(APPEND lines "${target} ${dep}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# Writes "<target> <linked target> <its folder>" for every project target that a target of
# the folders `dirs` links, directly or through other targets.
function(_apx_write_folder_links file)
  set(lines "")
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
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
  file(WRITE ${file} "${lines}")
endfunction()

function(apx_add_layering_tests)
  set(links ${CMAKE_BINARY_DIR}/layering/platform_links.txt)
  _apx_write_folder_links(${links} platform/base platform/qt)

  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
  add_test(NAME Layering.PlatformUsesNothingAbove
           COMMAND ${CMAKE_COMMAND} -DPLATFORM=${PROJECT_SOURCE_DIR}/platform -DLINKS=${links} -P ${check})
  # The check itself, on a platform folder that includes from apx/ and links apx_core.
  set(fixture ${PROJECT_SOURCE_DIR}/cmake/tests/layering)
  add_test(NAME Layering.AnIncludeOrLinkFromApxFails
           COMMAND ${CMAKE_COMMAND} -DPLATFORM=${fixture}/platform -DLINKS=${fixture}/links.txt -P ${check})
  set_tests_properties(Layering.AnIncludeOrLinkFromApxFails PROPERTIES PASS_REGULAR_EXPRESSION
    "platform/qt/form_helper.h:3: includes apx/core/text/string_ex.h.*apx_platform_qt links apx_core of apx/core")

  set(direct ${CMAKE_BINARY_DIR}/layering/direct_links.txt)
  _apx_write_direct_links(${direct})
  set(cycles ${PROJECT_SOURCE_DIR}/cmake/CheckLibraryCycles.cmake)
  add_test(NAME Layering.NoLibraryLinksItself COMMAND ${CMAKE_COMMAND} -DLINKS=${direct} -P ${cycles})
  # The check itself, on three libraries that link round.
  add_test(NAME Layering.ALibraryCycleFails
           COMMAND ${CMAKE_COMMAND} -DLINKS=${fixture}/cycle_links.txt -P ${cycles})
  set_tests_properties(Layering.ALibraryCycleFails PROPERTIES PASS_REGULAR_EXPRESSION
    "apx_profiles -> apx_run -> apx_noise_checks -> apx_profiles")

  # The graphics library links the framework, the core (with its resources), the contouring
  # link's loader and the drawing-file library; nothing else of apx, nor the engines. Its own
  # tests and their fixture writers may.
  set(graph_links ${CMAKE_BINARY_DIR}/layering/graph_links.txt)
  _apx_write_folder_links(${graph_links} graph/tracks graph/output)
  set(graph_check ${PROJECT_SOURCE_DIR}/cmake/CheckGraphLayering.cmake)
  add_test(NAME Layering.GraphUsesOnlyFrameworkAndCore
           COMMAND ${CMAKE_COMMAND} -DLINKS=${graph_links} -P ${graph_check})
  add_test(NAME Layering.AGraphLinkToApxFails
           COMMAND ${CMAKE_COMMAND} -DLINKS=${fixture}/graph_links.txt -P ${graph_check})
  set_tests_properties(Layering.AGraphLinkToApxFails PROPERTIES PASS_REGULAR_EXPRESSION
    "graph_tracks links apx_app of apx/app.*graph links apx_compute of engines/compute")
endfunction()
