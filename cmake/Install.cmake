# `cmake --install <build> [--prefix P] [--strip]` (DESTDIR honoured) puts Brisca where Linux
# software goes; nothing is written outside the prefix and nothing installed refers back to the
# build folder. tools/package.sh turns the same rules into a Debian package (CPack, below).
#   lib/lv2/Brisca.lv2, lib/vst3/Brisca.vst3   where LV2 and VST3 hosts search (not the multiarch
#                                              library folder, which hosts do not search)
#   bin/brisca, bin/brisca-render              the Standalone app (lower case, as commands are) and
#                                              the renderer
#   share/applications, share/icons/hicolor    desktop entry and icon of the Standalone
#   share/man/man1                             brisca(1), brisca-render(1)
#   share/doc/brisca                           README, copyright, Debian changelog
include(GNUInstallDirs)

# Everything installed binds its symbols at load time and keeps its relocations read-only, as
# Debian's own builds do.
foreach(target Brisca_LV2 Brisca_VST3 Brisca_Standalone brisca-render)
  target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
endforeach()

set(BRISCA_PACKAGE_NAME brisca)
set(BRISCA_DEB_REVISION 1)
set(BRISCA_DEB_VERSION "${PROJECT_VERSION}-${BRISCA_DEB_REVISION}")
# Debian needs a maintainer with an address; the maker publishes none, so this is a setting.
set(BRISCA_PACKAGE_MAINTAINER "HALVANE-AUDIO <packages@${BRISCA_MAKER_DOMAIN}>" CACHE STRING
    "Maintainer field of the Debian package: name <address>")
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/${BRISCA_PACKAGE_NAME}")
set(generated "${CMAKE_BINARY_DIR}/install-files")

# Plug-in bundles: every file plain readable, like any shared data; hosts dlopen the libraries.
foreach(format LV2 VST3)
  get_target_property(bundle Brisca_${format} JUCE_PLUGIN_ARTEFACT_FILE)
  string(TOLOWER "${format}" folder)
  install(DIRECTORY "${bundle}" DESTINATION lib/${folder}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
install(PROGRAMS $<TARGET_FILE:Brisca_Standalone> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME brisca)
install(TARGETS brisca-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# install(DIRECTORY) and install(PROGRAMS) leave stripping to us: --strip (and the package) ask
# for it, as install(TARGETS) would; the compiler's notes and comments go too, as Debian's own
# packages do.
install(CODE "set(brisca_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB binaries "${root}/lib/lv2/Brisca.lv2/*.so" "${root}/lib/vst3/Brisca.vst3/Contents/*/*.so"
                       "${root}/bin/brisca" "${root}/bin/brisca-render")
    foreach(binary IN LISTS binaries)
      execute_process(COMMAND "${brisca_strip}" --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot strip ${binary}")
      endif()
    endforeach()
  endif()
]])

install(FILES "${PROJECT_SOURCE_DIR}/resources/desktop/brisca.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon at each size the artwork program draws it.
file(GLOB icons "${PROJECT_SOURCE_DIR}/resources/icons/brisca-*.png")
foreach(icon IN LISTS icons)
  string(REGEX REPLACE ".*brisca-([0-9]+)\\.png$" "\\1" size "${icon}")
  install(FILES "${icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brisca.png)
endforeach()

# Manual pages and the changelog go compressed, as Debian keeps them (gzip -n: no time stamp, so
# the same sources give the same bytes).
find_program(GZIP gzip REQUIRED)
configure_file("${PROJECT_SOURCE_DIR}/docs/changelog.Debian.in" "${generated}/changelog.Debian" @ONLY)
function(_brisca_gzip source target)
  add_custom_command(OUTPUT "${target}"
    COMMAND ${GZIP} -9nc "${source}" > "${target}"
    DEPENDS "${source}"
    VERBATIM)
endfunction()
_brisca_gzip("${PROJECT_SOURCE_DIR}/docs/man/brisca.1" "${generated}/brisca.1.gz")
add_custom_command(OUTPUT "${generated}/brisca-render.1"
  COMMAND brisca-render-manpage > "${generated}/brisca-render.1"
  DEPENDS brisca-render-manpage
  VERBATIM)
_brisca_gzip("${generated}/brisca-render.1" "${generated}/brisca-render.1.gz")
_brisca_gzip("${generated}/changelog.Debian" "${generated}/changelog.Debian.gz")
add_custom_target(brisca_install_files ALL
  DEPENDS "${generated}/brisca.1.gz" "${generated}/brisca-render.1.gz" "${generated}/changelog.Debian.gz")
install(FILES "${generated}/brisca.1.gz" "${generated}/brisca-render.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/docs/copyright" "${generated}/changelog.Debian.gz"
  DESTINATION ${doc_dir})

#==================================================================================================
# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${BRISCA_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "HALVANE-AUDIO")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BRISCA_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRISCA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${BRISCA_MAKER_DOMAIN}")
# Library dependencies as dpkg-shlibdeps computes them from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese and Chinese about box; libcurl is opened, not linked, when the update check runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, libcurl3-gnutls | libcurl4")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "stereo dynamics compressor (LV2, VST3 and standalone)
Brisca is a stereo compressor working in double precision: input and
output gain, a blend of RMS and peak detection, a soft knee, ratios 0.5 to
20, attack and release with automatic stereo linking, a side-chain input,
mid/side processing, a stereo width stage, a split that lets the band above
an adjustable frequency bypass the compressor, dry/wet mix and an output
limiter.
.
This package holds the LV2 and VST3 plug-ins for hosts such as Ardour,
Carla, Reaper or Bitwig Studio, with thirteen factory presets, the
standalone application (brisca) and brisca-render, which runs the
compressor over audio files and reports loudness, true peak and gain
reduction.")
include(CPack)
