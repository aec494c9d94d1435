include_guard(GLOBAL)

# Fixes to JUCE's own code are made in copies generated at configure time; JUCE itself stays as
# Debian ships it. Every replacement must match its original exactly once, so a changed original
# stops the configure instead of silently dropping a fix.

# Sets `out` true when JUCE is the version the fixes were written against; for another version
# warns that `fix` was not applied and what to `check` in that version instead.
function(brisca_juce_fix_applies out fix check)
  if(JUCE_VERSION VERSION_EQUAL 7.0.5)
    set(${out} TRUE PARENT_SCOPE)
  else()
    message(WARNING "${fix}: made for JUCE 7.0.5, not applied to JUCE ${JUCE_VERSION}: ${check}")
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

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
function(brisca_write_patched_copy original copy text)
  set(previous "")
  if(EXISTS "${copy}")
    file(READ "${copy}" previous)
  endif()
  if(NOT previous STREQUAL text)
    file(WRITE "${copy}" "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()

# Makes the interface library `target` (a JUCE module or wrapper) compile `copy` where it
# listed `original`; `label` names the fix in errors.
function(brisca_use_patched_source target original copy label)
  get_target_property(sources ${target} INTERFACE_SOURCES)
  list(FIND sources "${original}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label}: ${target} no longer lists ${original}")
  endif()
  list(REMOVE_AT sources ${at})
  list(INSERT sources ${at} "${copy}")
  set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
