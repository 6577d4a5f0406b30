# Runs rescomp on resource texts and checks how it ends (cmake -P):
#   -DRESCOMP=path -DOUT=dir -DINPUTS="--strings a.txt;--dialogs b.dlg"
#   -DREFUSAL=regex     rescomp must exit non-zero with a message matching regex
#   -DHEADER=lines      or it must succeed and the header hold each of these lines
file(MAKE_DIRECTORY ${OUT})
set(header ${OUT}/ids.h)
file(REMOVE ${header})
execute_process(COMMAND ${RESCOMP} --cpp ${OUT}/resources.cpp --header ${header} --install test::InstallResources
                        ${INPUTS}
                RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(DEFINED REFUSAL)
  if(code EQUAL 0)
    message(FATAL_ERROR "rescomp accepted what it must refuse (${REFUSAL})")
  endif()
  if(NOT err MATCHES "${REFUSAL}")
    message(FATAL_ERROR "rescomp said:\n${err}\nexpected a message matching:\n${REFUSAL}")
  endif()
  if(EXISTS ${header})
    message(FATAL_ERROR "rescomp wrote ${header} although it refused the texts")
  endif()
else()
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "rescomp refused the texts (exit ${code}):\n${err}")
  endif()
  file(READ ${header} written)
  foreach(line IN LISTS HEADER)
    string(FIND "${written}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the header lacks '${line}':\n${written}")
    endif()
  endforeach()
endif()
