# Fails when functions.txt lists a function that the linked program does not
# call, so that the list stays the set of calls the program makes.
#   cmake -DNM=<nm> -DPROGRAM=<executable> -DLIST=<functions.txt> -DIMPORT_PREFIX=<prefix> -DSTAMP=<file> -P listed_names_called.cmake
# On Linux the program's calls are its undefined dynamic symbols ("U name");
# in a Windows executable they are its import slots ("I __imp_name").
if(IMPORT_PREFIX)
  execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  set(call_pattern " I ${IMPORT_PREFIX}")
else()
  execute_process(COMMAND ${NM} -D --undefined-only ${PROGRAM} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  set(call_pattern " U ")
endif()
file(STRINGS ${LIST} functions REGEX "^[a-z]")
set(uncalled "")
foreach(function ${functions})
  string(FIND "${symbols}" "${call_pattern}${function}\n" at)
  if(at EQUAL -1)
    list(APPEND uncalled ${function})
  endif()
endforeach()
if(uncalled)
  list(JOIN uncalled " " uncalled)
  message(FATAL_ERROR "${LIST} lists functions that ${PROGRAM} does not call: ${uncalled}")
endif()
file(TOUCH ${STAMP})
