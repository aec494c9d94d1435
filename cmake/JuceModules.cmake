# JUCE's modules, compiled as few times as the targets allow. A DAW that loads Brisca must not
# load a second plug-in host with it, while the tests and brisca-validate host the built bundles;
# hosting is a compile-time switch of the audio-processors module only. So:
#   juce_common          every module but the audio processors, compiled once (object files)
#   juce_modules         juce_common + the audio processors without hosting: the plug-in formats,
#                        brisca-render and the benchmarks
#   juce_modules_hosting juce_common + the audio processors with VST3 and LV2 hosting (and the
#                        lilv/serd/sord it brings): the tests and brisca-validate
#   juce_api             what code built on JUCE compiles against (headers and settings), without
#                        any of its object code; every final target links exactly one of the two
#                        libraries above.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian strips JUCE's bundled codecs and zlib, so the system ones are linked instead.
pkg_check_modules(DEBIAN_JUCE_LIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)
include(${CMAKE_CURRENT_LIST_DIR}/JuceFixes.cmake)
brisca_fix_xembed()
brisca_fix_curl_loading()
brisca_fix_lv2_wrapper()

# The audio-processors module's own sources leave its interface target, so that linking the other
# modules no longer compiles them; they are compiled below, once per variant.
get_target_property(juce_processor_sources juce_audio_processors INTERFACE_SOURCES)
set_target_properties(juce_audio_processors PROPERTIES INTERFACE_SOURCES "")
set(juce_processor_main "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp")
if(NOT juce_processor_main IN_LIST juce_processor_sources)
  message(FATAL_ERROR "juce_audio_processors no longer lists ${juce_processor_main}")
endif()

add_library(juce_common OBJECT)
target_link_libraries(juce_common
  PRIVATE juce::juce_audio_utils juce::juce_audio_formats juce::juce_gui_extra
  PUBLIC  juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS PkgConfig::DEBIAN_JUCE_LIBS)
target_compile_definitions(juce_common
  PUBLIC JUCE_MODAL_LOOPS_PERMITTED=1
         JUCE_USE_CURL=1
         # libcurl is opened when the update check first runs, not linked: a host that merely
         # scans the plug-in does not load curl and the twenty libraries behind it.
         JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
         JUCE_WEB_BROWSER=0
         JUCE_VST3_CAN_REPLACE_VST2=0
         JUCE_DISPLAY_SPLASH_SCREEN=0
         JUCE_STRICT_REFCOUNTEDPOINTER=1)
set_target_properties(juce_common PROPERTIES
  POSITION_INDEPENDENT_CODE TRUE
  VISIBILITY_INLINES_HIDDEN TRUE C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)

# The system libraries the modules link (zlib, freetype, ALSA, ...), without the modules
# themselves: linking a module target would compile its sources again.
function(_brisca_module_link_dependencies out)
  set(pending ${ARGN})
  set(seen "")
  set(found "")
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^juce::" "" name "${item}")
    if(name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${name}")
    if(TARGET ${name} AND name MATCHES "^juce_")
      get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    else()
      list(APPEND found "${item}")
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
_brisca_module_link_dependencies(juce_system_libraries juce_audio_utils juce_audio_formats juce_gui_extra)

add_library(juce_api INTERFACE)
target_link_libraries(juce_api INTERFACE
  juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS PkgConfig::DEBIAN_JUCE_LIBS
  ${juce_system_libraries})
target_compile_definitions(juce_api INTERFACE $<TARGET_PROPERTY:juce_common,COMPILE_DEFINITIONS>)
target_include_directories(juce_api INTERFACE $<TARGET_PROPERTY:juce_common,INCLUDE_DIRECTORIES>)

# brisca_juce_library(NAME SOURCES... [HOSTING]): juce_common's objects plus the processors.
function(brisca_juce_library name)
  cmake_parse_arguments(arg "HOSTING" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC $<TARGET_OBJECTS:juce_common> ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC juce_api)
  if(arg_HOSTING)
    target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
  endif()
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

brisca_juce_library(juce_modules SOURCES ${juce_processor_main})
brisca_juce_library(juce_modules_hosting HOSTING SOURCES ${juce_processor_sources})
