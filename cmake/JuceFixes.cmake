include_guard(GLOBAL)

# Faults in Debian's JUCE 7.0.5 that Brisca meets, each fixed in a generated copy of the one JUCE
# file involved; JUCE itself stays as Debian ships it. The fixes:
#
#   fix            file                                   what goes wrong without it
#   xembed         juce_gui_extra: XEmbedComponent        a call posted on a ConfigureNotify runs on a view
#                                                         already closed (use after free in JUCE's LV2 host:
#                                                         the tests and brisca-validate)
#   curl-loading   juce_core: juce_curl_Network.cpp       with libcurl opened at run time, Debian's
#                                                         libcurl-gnutls.so.4 is not among the names tried,
#                                                         and a system without libcurl crashes the first
#                                                         web request instead of failing it
#   lv2-wrapper    juce_audio_plugin_client: LV2 client   the flag that keeps a host's value from being
#                                                         echoed back is shared between the audio and the
#                                                         message thread (a data race: a program change or
#                                                         state restore can go unreported to the host)
#   vst3-wrapper   juce_audio_processors: VST3Common.h    per block on the audio thread, a heap allocation
#                                                         per bus, and a block longer than announced copied
#                                                         past the scratch buffer
#
# A copy is made by exact replacements, each of which must match its original exactly once: a
# changed original stops the configure instead of silently dropping a fix. Another JUCE version
# gets no fix and a warning saying what to check in it. A .cpp file is included by its module's
# single source file through a relative path, so that file is copied too, pointing at the fixed
# copy, and the module's source list names it; a header is found first through an include folder
# put ahead of JUCE's for the target that needs it.

set(BRISCA_JUCE_FIXES_DIR "${CMAKE_BINARY_DIR}/juce-fixes")

# Replaces `before` by `after` in the variable named text_var; `label` names the fix in errors.
function(brisca_replace_once text_var label before after)
  set(text "${${text_var}}")
  string(FIND "${text}" "${before}" first)
  string(FIND "${text}" "${before}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${label} no longer matches JUCE's code")
  endif()
  string(REPLACE "${before}" "${after}" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes the copy only when its text changes, so configuring again rebuilds nothing, and
# configures again when the original changes.
function(_brisca_write_copy original copy text)
  set(previous "")
  if(EXISTS "${copy}")
    file(READ "${copy}" previous)
  endif()
  if(NOT previous STREQUAL text)
    file(WRITE "${copy}" "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()

# The fixed text of a .cpp file (`member`, relative to JUCE's modules folder) that the module
# source `unity` includes: `target`, the module's interface library, compiles the copies.
function(brisca_use_fixed_member target unity member text label)
  set(member_copy "${BRISCA_JUCE_FIXES_DIR}/${member}")
  _brisca_write_copy("${JUCE_MODULES_DIR}/${member}" "${member_copy}" "${text}")

  set(unity_original "${JUCE_MODULES_DIR}/${unity}")
  set(unity_copy "${BRISCA_JUCE_FIXES_DIR}/${unity}")
  get_filename_component(unity_dir "${unity_original}" DIRECTORY)
  file(READ "${unity_original}" unity_text)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${unity_dir}/\\1\"" unity_text "${unity_text}")
  brisca_replace_once(unity_text "${label} (include of the fixed file)"
    "#include \"${JUCE_MODULES_DIR}/${member}\"" "#include \"${member_copy}\"")
  _brisca_write_copy("${unity_original}" "${unity_copy}" "${unity_text}")

  get_target_property(sources ${target} INTERFACE_SOURCES)
  list(FIND sources "${unity_original}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label}: ${target} no longer lists ${unity_original}")
  endif()
  list(REMOVE_AT sources ${at})
  list(INSERT sources ${at} "${unity_copy}")
  set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# The fixed text of a header (relative to JUCE's modules folder), found first by `target`.
function(brisca_use_fixed_header target header text)
  set(root "${BRISCA_JUCE_FIXES_DIR}/include-${target}")
  _brisca_write_copy("${JUCE_MODULES_DIR}/${header}" "${root}/${header}" "${text}")
  target_include_directories(${target} BEFORE PRIVATE "${root}")
endfunction()

#==================================================================================================
# Reads `member` (relative to JUCE's modules folder) into text_var when the fix applies: JUCE is
# the version it was written for and, with LINUX_ONLY, this is Linux. applies_var says which.
function(_brisca_fix_source text_var applies_var fix member check)
  cmake_parse_arguments(arg "LINUX_ONLY" "" "" ${ARGN})
  set(${applies_var} FALSE PARENT_SCOPE)
  if(arg_LINUX_ONLY AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  if(NOT JUCE_VERSION VERSION_EQUAL 7.0.5)
    message(WARNING "${fix} fix: made for JUCE 7.0.5, not applied to JUCE ${JUCE_VERSION}: ${check} (${member})")
    return()
  endif()
  file(READ "${JUCE_MODULES_DIR}/${member}" text)
  set(${text_var} "${text}" PARENT_SCOPE)
  set(${applies_var} TRUE PARENT_SCOPE)
endfunction()

function(brisca_fix_xembed)
  set(member juce_gui_extra/native/juce_linux_XEmbedComponent.cpp)
  _brisca_fix_source(text applies xembed ${member} "check it for a callAsync capturing a raw this" LINUX_ONLY)
  if(applies)
    # The posted call checks that its component still exists.
    brisca_replace_once(text "xembed fix"
      "MessageManager::callAsync ([this] {componentMovedOrResized (owner, true, true);});"
      "MessageManager::callAsync ([this, alive = Component::SafePointer<Component> (&owner)] { if (alive != nullptr) componentMovedOrResized (owner, true, true); }); // brisca")
    brisca_use_fixed_member(juce_gui_extra juce_gui_extra/juce_gui_extra.cpp ${member} "${text}" "xembed fix")
  endif()
endfunction()

function(brisca_fix_curl_loading)
  set(member juce_core/native/juce_curl_Network.cpp)
  _brisca_fix_source(text applies curl-loading ${member} "check it for the libcurl names and a null CURLSymbols" LINUX_ONLY)
  if(applies)
    brisca_replace_once(text "curl-loading fix (names)"
      "for (auto libName : { \"libcurl.so\", \"libcurl.so.4\", \"libcurl.so.3\" })"
      "for (auto libName : { \"libcurl.so\", \"libcurl.so.4\", \"libcurl-gnutls.so.4\", \"libcurl.so.3\" }) // brisca")
    # Without libcurl the stream fails like one without a network.
    brisca_replace_once(text "curl-loading fix (no libcurl)"
      "        jassert (symbols); // Unable to load libcurl!\n"
      "        if (symbols == nullptr) // brisca: no libcurl on this system\n            return;\n")
    brisca_use_fixed_member(juce_core juce_core/juce_core.cpp ${member} "${text}" "curl-loading fix")
  endif()
endfunction()

function(brisca_fix_lv2_wrapper)
  set(member juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
  _brisca_fix_source(text applies lv2-wrapper ${member} "check it for the ignoreCallbacks flag shared between threads")
  if(NOT applies)
    return()
  endif()
  # Only the thread applying the host's value holds back its own echo.
  brisca_replace_once(text "lv2-wrapper fix (flag raised)"
    "                ScopedValueSetter<bool> scope (ignoreCallbacks, true);"
    "                const HostWriteThread::Scope scope (ignoreCallbacks); // brisca")
  brisca_replace_once(text "lv2-wrapper fix (flag type)"
    "    bool ignoreCallbacks = false;"
    [=[    // brisca: true only on the thread that is applying a value from the host.
    struct HostWriteThread
    {
        std::atomic<std::thread::id> id {};

        explicit operator bool() const noexcept { return id.load (std::memory_order_relaxed) == std::this_thread::get_id(); }

        struct Scope
        {
            explicit Scope (HostWriteThread& f) noexcept : flag (f) { flag.id.store (std::this_thread::get_id(), std::memory_order_relaxed); }
            ~Scope() { flag.id.store (std::thread::id(), std::memory_order_relaxed); }
            HostWriteThread& flag;
        };
    };
    HostWriteThread ignoreCallbacks;]=])
  brisca_use_fixed_member(juce_audio_plugin_client_LV2 juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
    ${member} "${text}" "lv2-wrapper fix")
endfunction()

# The wrapper includes the header as <juce_audio_processors/format_types/juce_VST3Common.h>.
function(brisca_fix_vst3_wrapper target)
  set(header juce_audio_processors/format_types/juce_VST3Common.h)
  _brisca_fix_source(text applies vst3-wrapper ${header}
    "check it for a per-block channel-map copy and for blocks longer than announced")
  if(NOT applies)
    return()
  endif()
  # The mapping is only read: a reference does.
  brisca_replace_once(text "vst3-wrapper fix (channel map copy)"
    "            const auto mapping = map[busIndex];"
    "            const auto& mapping = map[busIndex];")
  # A block longer than announced grows the scratch channels (one allocation, for a host that
  # broke its promise) instead of being copied past their end.
  brisca_replace_once(text "vst3-wrapper fix (scratch length)"
    "    void clear() { channelCounter = 0; }"
    "    void clear() { channelCounter = 0; }\n\n    void ensureLength (int numSamples) // brisca\n    {\n        if (numSamples > buffer.getNumSamples())\n            buffer.setSize (buffer.getNumChannels(), numSamples);\n    }")
  brisca_replace_once(text "vst3-wrapper fix (scratch length on use)"
    "        scratchBuffer.clear();\n        channels.clear();"
    "        scratchBuffer.ensureLength ((int) data.numSamples); // brisca\n        scratchBuffer.clear();\n        channels.clear();")
  brisca_use_fixed_header(${target} ${header} "${text}")
endfunction()
