# Runs ardour_sidechain.lua in Ardour's headless Lua interpreter against a built bundle (FORMAT
# LV2 or VST3, PLUGIN its URI or name, PLUGIN_DIR the folder that holds it), in a scratch
# configuration so no user settings or plug-in caches take part. Headless Ardour loads a VST3 only
# from its plug-in cache, which Ardour's own scanner writes first. The verdict comes from the
# script; Ardour itself now and then crashes while shutting down, so a run that ends without a
# verdict is tried again (up to three times), while a FAIL verdict fails at once.
string(RANDOM LENGTH 8 tag)
set(scratch "${WORK_DIR}/ardour-${FORMAT}-${tag}")
file(MAKE_DIRECTORY "${scratch}/home")
set(ENV{HOME} "${scratch}/home")
set(ENV{XDG_CONFIG_HOME} "${scratch}/config")
set(ENV{XDG_CACHE_HOME} "${scratch}/cache")
set(ENV{LV2_PATH} "${PLUGIN_DIR}:/usr/lib/lv2")
set(ENV{VST3_PATH} "${PLUGIN_DIR}")

if(FORMAT STREQUAL "VST3")
  set(ENV{LD_LIBRARY_PATH} "/usr/lib/ardour7")
  execute_process(COMMAND /usr/lib/ardour7/ardour-vst3-scanner -f "${PLUGIN_DIR}/Brisca.vst3"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  unset(ENV{LD_LIBRARY_PATH})
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE "${scratch}")
    message(FATAL_ERROR "Ardour's VST3 scanner failed (${rc}):\n${out}\n${err}")
  endif()
endif()

foreach(attempt 1 2 3)
  file(REMOVE_RECURSE "${scratch}/session")
  execute_process(COMMAND ${ARDOUR_LUA} -- ${SCRIPT} "${scratch}/session" ${PLUGIN} ${FORMAT}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  if(out MATCHES "SIDECHAIN-VERDICT: FAIL ([^\n]*)")
    file(REMOVE_RECURSE "${scratch}")
    message(FATAL_ERROR "Ardour does not see the ${FORMAT}'s side chain: ${CMAKE_MATCH_1}\n${out}")
  endif()
  if(out MATCHES "SIDECHAIN-VERDICT: OK (main inputs[^\n]*)")
    file(REMOVE_RECURSE "${scratch}")
    message(STATUS "Ardour, ${FORMAT}: ${CMAKE_MATCH_1} (attempt ${attempt}, exit ${rc})")
    return()
  endif()
  message(WARNING "Ardour ended without a verdict (exit ${rc}), attempt ${attempt}:\n${out}\n${err}")
endforeach()
file(REMOVE_RECURSE "${scratch}")
message(FATAL_ERROR "Ardour gave no verdict in three attempts")
