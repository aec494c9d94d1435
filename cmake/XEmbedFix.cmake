# A fault in JUCE 7.0.5's X11 embedding (XEmbedComponent), the code through which JUCE's LV2 host
# (our tests and brisca-validate) shows a plug-in's view: on a ConfigureNotify from the embedded
# window it posts a call to itself capturing a raw `this`, so a view closed before that call runs
# gets it in freed memory. On a loaded machine it happens on every few closes (AddressSanitizer
# sees a heap-use-after-free). The copy generated here lets the call check that its component
# still exists. XEmbedComponent is compiled into juce_gui_extra's single source file, which
# includes it by a relative path, so that file is copied too, with its includes made absolute
# and this one pointed at the fixed copy; the module's source list then names the copy. The
# plug-in's own editor never embeds a window, so the product's behaviour is unchanged.
include(${CMAKE_CURRENT_LIST_DIR}/PatchedCopy.cmake)

function(brisca_fix_xembed)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  brisca_juce_fix_applies(applies "XEmbedComponent fix"
    "check its juce_linux_XEmbedComponent.cpp for a callAsync capturing a raw this")
  if(NOT applies)
    return()
  endif()
  set(module "${JUCE_MODULES_DIR}/juce_gui_extra")
  set(fixed_root "${CMAKE_BINARY_DIR}/juce-xembed-fix")

  set(embed_original "${module}/native/juce_linux_XEmbedComponent.cpp")
  set(embed_fixed "${fixed_root}/juce_linux_XEmbedComponent.cpp")
  file(READ "${embed_original}" text)
  brisca_replace_once(text "XEmbedComponent fix (posted call after destruction)"
    "MessageManager::callAsync ([this] {componentMovedOrResized (owner, true, true);});"
    "MessageManager::callAsync ([this, alive = Component::SafePointer<Component> (&owner)] { if (alive != nullptr) componentMovedOrResized (owner, true, true); }); // brisca")
  brisca_write_patched_copy("${embed_original}" "${embed_fixed}" "${text}")

  set(unity_original "${module}/juce_gui_extra.cpp")
  set(unity_fixed "${fixed_root}/juce_gui_extra.cpp")
  file(READ "${unity_original}" text)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module}/\\1\"" text "${text}")
  brisca_replace_once(text "XEmbedComponent fix (unity include)"
    "#include \"${embed_original}\""
    "#include \"${embed_fixed}\"")
  brisca_write_patched_copy("${unity_original}" "${unity_fixed}" "${text}")

  brisca_use_patched_source(juce_gui_extra "${unity_original}" "${unity_fixed}" "XEmbedComponent fix")
endfunction()
