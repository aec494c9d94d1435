# A data race in JUCE 7.0.5's LV2 wrapper. While it applies a value the host sent (on the audio
# thread) it raises a plain bool so that the parameter's change is not echoed back to the host;
# every parameter change on any thread reads that bool. A program change or state restore on
# the message thread at that moment could read it raised and leave the host unaware of a new
# value, which the host would later send back over it. The copy generated here remembers which
# thread is applying the host's value, so only that thread's own echo is held back.
# The wrapper's single source file includes the wrapper by a relative path, so that file is
# copied too, pointed at the fixed copy, and the LV2 wrapper's source list names it. Each fix
# must apply exactly once; other JUCE versions are left as they are, with a warning.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/PatchedCopy.cmake)

function(brisca_fix_lv2_wrapper)
  brisca_juce_fix_applies(applies "LV2 wrapper fix"
    "check its juce_LV2_Client.cpp for the ignoreCallbacks flag shared between threads")
  if(NOT applies)
    return()
  endif()
  set(module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
  set(fixed_root "${CMAKE_CURRENT_BINARY_DIR}/lv2-wrapper-fix")

  set(client_original "${module}/LV2/juce_LV2_Client.cpp")
  set(client_fixed "${fixed_root}/juce_LV2_Client.cpp")
  file(READ "${client_original}" text)
  brisca_replace_once(text "LV2 wrapper fix (flag raised)"
    "                ScopedValueSetter<bool> scope (ignoreCallbacks, true);"
    "                const HostWriteThread::Scope scope (ignoreCallbacks); // brisca")
  brisca_replace_once(text "LV2 wrapper fix (flag type)"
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
  brisca_write_patched_copy("${client_original}" "${client_fixed}" "${text}")

  set(unity_original "${module}/juce_audio_plugin_client_LV2.cpp")
  set(unity_fixed "${fixed_root}/juce_audio_plugin_client_LV2.cpp")
  file(READ "${unity_original}" text)
  brisca_replace_once(text "LV2 wrapper fix (unity include)"
    "#include \"LV2/juce_LV2_Client.cpp\""
    "#include \"${client_fixed}\"")
  brisca_write_patched_copy("${unity_original}" "${unity_fixed}" "${text}")

  brisca_use_patched_source(juce_audio_plugin_client_LV2 "${unity_original}" "${unity_fixed}" "LV2 wrapper fix")
endfunction()
