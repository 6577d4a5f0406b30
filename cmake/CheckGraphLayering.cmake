# cmake -DLINKS=<links file> -P CheckGraphLayering.cmake
# Fails naming every line "<target> <linked target> <its folder>" of LINKS whose folder lies
# under apx/ or engines/ outside the core, its resources and the contouring link's loader.
# Test programs (targets ending in _tests) may link what they test with.
set(problems "")
file(STRINGS ${LINKS} links)
foreach(link IN LISTS links)
  string(REPLACE " " ";" fields "${link}")
  list(GET fields 0 target)
  list(GET fields 1 linked)
  list(GET fields 2 folder)
  if(target MATCHES "_tests$")
    continue()
  endif()
  if(folder MATCHES "^(apx|engines)(/|$)" AND NOT folder MATCHES "^apx/(core|res|output/zrbgf)$")
    string(APPEND problems "${target} links ${linked} of ${folder}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "graph/ must use only platform/, apx/core and apx/output/zrbgf:\n${problems}")
endif()
message(STATUS "graph/ uses only platform/, apx/core and apx/output/zrbgf")
