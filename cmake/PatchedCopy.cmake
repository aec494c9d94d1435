include_guard(GLOBAL)

# Fixes to JUCE's own code are made in copies generated at configure time; JUCE itself stays as
# Debian ships it. Every replacement must match its original exactly once, so a changed original
# stops the configure instead of silently dropping a fix.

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
