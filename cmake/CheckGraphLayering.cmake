# cmake -DLINKS=<links file> -P CheckGraphLayering.cmake
# Fails naming every line "<target> <linked target> <its folder>" of LINKS whose folder lies
# under apx/ or engines/ outside the core, its resources, the contouring link's loader and the
# drawing-file library. Test programs (targets ending in _tests) and their fixture writers
# (ending in _fixtures) may link what they test with.
set(problems "")
file(STRINGS ${LINKS} links)
foreach(link IN LISTS links)
  string(REPLACE " " ";" fields "${link}")
  list(GET fields 0 target)
  list(GET fields 1 linked)
  list(GET fields 2 folder)
  if(target MATCHES "_(tests|fixtures)$")
    continue()
  endif()
  if(folder MATCHES "^(apx|engines)(/|$)" AND NOT folder MATCHES "^apx/(core|res|output/zrbgf|import/cad)$")
    string(APPEND problems "${target} links ${linked} of ${folder}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "graph/ must use only platform/, apx/core, apx/output/zrbgf and apx/import/cad:\n${problems}")
endif()
message(STATUS "graph/ uses only platform/, apx/core, apx/output/zrbgf and apx/import/cad")
