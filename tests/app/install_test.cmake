# An installed tree, moved elsewhere, still runs: `muvora menu` finds the host library through
# its RPATH and loads the plug-in it was installed with, not the build tree's.
# Takes BUILD (the build tree), WORK (a scratch folder) and BINDIR (the program's folder).
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
file(RENAME ${WORK}/installed ${WORK}/moved)
set(program ${WORK}/moved/${BINDIR}/muvora)

execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 ${program}
  RESULT_VARIABLE rc OUTPUT_VARIABLE libs ERROR_VARIABLE err)
foreach(lib libmuvora_platform.so libmuvora_suite.so)
  if(NOT libs MATCHES "${lib} => ${WORK}/moved/")
    message(FATAL_ERROR "${lib} is not taken from the moved tree:\n${libs}${err}")
  endif()
endforeach()

# The loader's own report names the file it opens as the plug-in.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MUVORA_PLUGIN MUVORA_PREFS_DIR=${WORK}/prefs
  LD_DEBUG=files ${program} menu RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Harmonics\\.\\.\\. +code 1\n")
  message(FATAL_ERROR "the installed muvora menu failed (${rc}):\n${out}${err}")
endif()
string(REGEX MATCH "file=([^ ]*) \\[0\\]; +dynamically loaded" opened "${err}")
if(NOT CMAKE_MATCH_1 MATCHES "^${WORK}/moved/")
  message(FATAL_ERROR "the plug-in opened is '${CMAKE_MATCH_1}', not the moved tree's")
endif()
