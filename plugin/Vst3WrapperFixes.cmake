# Two faults in JUCE 7.0.5's VST3 wrapper, both in the buffer mapping it runs on the audio thread
# before our processBlock (fixed in later JUCE releases):
#  - it copies each bus's channel mapping, a std::vector, by value on every block: a heap
#    allocation and free per bus per block on the audio thread;
#  - its scratch buffer holds the block size the host announced, and a host that then sends a
#    longer block gets that block copied past the end of the buffer (VST3 forbids such blocks,
#    but a host that sends one should get a working plug-in, not a corrupted heap).
# The wrapper includes juce_VST3Common.h as <juce_audio_processors/format_types/...>, so a copy of
# Debian's header with the fixes, generated here and searched first by the VST3 target only,
# takes its place. Each fix must apply exactly once; if the header has changed, configuring fails
# rather than silently shipping the old behaviour. Other JUCE versions are left as they are, with
# a warning to check them.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/PatchedCopy.cmake)

function(brisca_fix_vst3_wrapper target)
  brisca_juce_fix_applies(applies "VST3 wrapper fixes"
    "check its juce_VST3Common.h for a per-block channel-map copy and for blocks longer than announced")
  if(NOT applies)
    return()
  endif()
  set(original "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(fixed_root "${CMAKE_CURRENT_BINARY_DIR}/vst3-wrapper-fixes")
  set(fixed "${fixed_root}/juce_audio_processors/format_types/juce_VST3Common.h")
  file(READ "${original}" text)

  # The mapping is only read: a reference does.
  brisca_replace_once(text "VST3 wrapper fix 1 (channel map copy)"
    "            const auto mapping = map[busIndex];"
    "            const auto& mapping = map[busIndex];")
  # A block longer than announced grows the scratch channels (one allocation, for a host that
  # broke its promise) instead of being copied past their end.
  brisca_replace_once(text "VST3 wrapper fix 2 (scratch length)"
    "    void clear() { channelCounter = 0; }"
    "    void clear() { channelCounter = 0; }\n\n    void ensureLength (int numSamples) // brisca\n    {\n        if (numSamples > buffer.getNumSamples())\n            buffer.setSize (buffer.getNumChannels(), numSamples);\n    }")
  brisca_replace_once(text "VST3 wrapper fix 3 (scratch length on use)"
    "        scratchBuffer.clear();\n        channels.clear();"
    "        scratchBuffer.ensureLength ((int) data.numSamples); // brisca\n        scratchBuffer.clear();\n        channels.clear();")
  brisca_write_patched_copy("${original}" "${fixed}" "${text}")
  target_include_directories(${target} BEFORE PRIVATE "${fixed_root}")
endfunction()
