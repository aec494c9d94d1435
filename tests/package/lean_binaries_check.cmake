# What ships carries only what it uses: no plug-in hosting code (JUCE's VST3 and LV2 hosts with
# lilv, serd and sord) and no link to libcurl, which is opened only when the update check runs.
# BINARIES: the plug-in libraries and the Standalone app, unstripped as the build leaves them.
find_program(READELF readelf REQUIRED)
find_program(NM nm REQUIRED)
find_program(GREP grep REQUIRED)
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READELF} -d "${binary}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${binary}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${dynamic}")
  if(needed MATCHES "libcurl")
    message(FATAL_ERROR "${binary} links libcurl:\n${needed}")
  endif()
  execute_process(COMMAND ${NM} -C "${binary}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR symbols STREQUAL "")
    message(FATAL_ERROR "nm finds no symbols in ${binary}: the check needs an unstripped build")
  endif()
  execute_process(COMMAND ${NM} -C "${binary}"
                  COMMAND ${GREP} -E "juce::VST3PluginFormat|juce::LV2PluginFormat| (lilv|serd|sord)_"
                  OUTPUT_VARIABLE hosting)
  if(NOT hosting STREQUAL "")
    string(REGEX MATCH "[^\n]*" first "${hosting}")
    message(FATAL_ERROR "${binary} carries plug-in hosting code, e.g. ${first}")
  endif()
  list(LENGTH needed libraries)
  message(STATUS "${binary}: no hosting code, ${libraries} libraries needed, none of them libcurl")
endforeach()
