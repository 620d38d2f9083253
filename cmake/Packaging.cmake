# What an installation holds, and the packages CPack makes of it.
#
#   cmake --install <build> --prefix <folder>
#   cpack --config <build>/CPackConfig.cmake     (tesselin-<version>-<system>.tar.gz / .zip)
#   cpack --config <build>/CPackConfig.cmake -G DEB   (tesselin_<version>_<arch>.deb)
#
# On Linux the layout follows GNUInstallDirs: the two programs in bin/, the
# drawing module of tesselin-cli in lib/tesselin, the samples in
# share/tesselin/samples, the icons, menu entry, AppStream
# metainfo, manual page and bash completion where the desktop looks for
# them, the licences in share/doc/tesselin. The same tree unpacked anywhere
# is a portable folder: the programs find the samples relative to
# themselves, and data files dropped into bin/ beside them are found first.
# On Windows everything lies side by side in one folder.

# Who answers for the Debian package (its Maintainer field and changelog).
set(TESSELIN_PACKAGE_MAINTAINER "The Tesselin developers <dev@tesselin.invalid>"
    CACHE STRING "The Maintainer of the Debian package, as 'Name <address>'")

install(TARGETS tesselin-cli RUNTIME DESTINATION "${TESSELIN_INSTALL_BINDIR}")
# The modules of tesselin-cli, the workbook module, which it loads to write a
# workbook, and the drawing module, which it loads to draw: in lib/tesselin
# (beside the programs on Windows).
if(TARGET tesselin-workbooks)
  install(TARGETS tesselin-workbooks LIBRARY DESTINATION "${TESSELIN_INSTALL_MODULEDIR}")
endif()
if(TARGET tesselin-draw)
  install(TARGETS tesselin-draw LIBRARY DESTINATION "${TESSELIN_INSTALL_MODULEDIR}")
endif()
if(TARGET tesselin)
  install(TARGETS tesselin RUNTIME DESTINATION "${TESSELIN_INSTALL_BINDIR}")
endif()
if(UNIX AND NOT APPLE)
  # Libraries copied into lib/ beside bin/ (a Qt or libcsv of one's own) are
  # found before the system's, so a portable folder can carry them.
  foreach(program tesselin tesselin-cli)
    if(TARGET ${program})
      set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib;$ORIGIN")
    endif()
  endforeach()
endif()
# On Windows, Qt's DLLs, plug-ins and translations and the compiler's runtime
# go beside the programs too, and the notices name the versions built
# (cmake/Windows.cmake).

install(FILES ${TESSELIN_SAMPLE_FILES} DESTINATION "${TESSELIN_INSTALL_SAMPLESDIR}")
set(TESSELIN_NOTICES "${PROJECT_SOURCE_DIR}/LICENSE"
                     "${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt")
if(NOT WIN32)
  # What is where, where data files go, and what a portable folder needs
  # from the system.
  list(APPEND TESSELIN_NOTICES "${PROJECT_SOURCE_DIR}/packaging/README.txt")
endif()
file(GLOB TESSELIN_LICENCE_TEXTS "${PROJECT_SOURCE_DIR}/packaging/licenses/*")
if(WIN32)
  install(FILES ${TESSELIN_NOTICES} DESTINATION .)
  install(FILES ${TESSELIN_LICENCE_TEXTS} DESTINATION licenses)
else()
  install(FILES ${TESSELIN_NOTICES} DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(FILES ${TESSELIN_LICENCE_TEXTS} DESTINATION "${CMAKE_INSTALL_DOCDIR}/licenses")
endif()

if(UNIX AND NOT APPLE)
  # What a Debian system expects in the package's doc folder: the copyright
  # file and a compressed changelog (-n: the same bytes on every build).
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in"
                 "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
  add_custom_command(
    OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
    COMMAND sh -c [=[gzip -9n -c "$0" >"$0.gz.part" && mv "$0.gz.part" "$0.gz"]=]
            "${PROJECT_BINARY_DIR}/packaging/changelog"
    DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
    VERBATIM)
  add_custom_target(tesselin-changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
  install(FILES "${PROJECT_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

  foreach(size 16 24 32 48 64 128 256)
    install(FILES "${TESSELIN_ICON_DIR}/tesselin-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME tesselin.png)
  endforeach()
  install(FILES "${TESSELIN_ICON_DIR}/tesselin.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  if(TARGET tesselin)
    add_custom_command(
      OUTPUT "${PROJECT_BINARY_DIR}/packaging/tesselin.1.gz"
      COMMAND sh -c [=[gzip -9n -c "$0" >"$1.part" && mv "$1.part" "$1"]=]
              "${PROJECT_SOURCE_DIR}/packaging/tesselin.1" "${PROJECT_BINARY_DIR}/packaging/tesselin.1.gz"
      DEPENDS "${PROJECT_SOURCE_DIR}/packaging/tesselin.1"
      VERBATIM)
    add_custom_target(tesselin-man ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/tesselin.1.gz")
    install(FILES "${PROJECT_BINARY_DIR}/packaging/tesselin.1.gz"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/org.tesselin.Tesselin.desktop"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/org.tesselin.Tesselin.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  endif()
endif()

set(CPACK_PACKAGE_NAME "tesselin")
set(CPACK_PACKAGE_VENDOR "Tesselin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "統測成績換算 (Tesselin): rank-equivalent scores and grade points")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "TGZ;ZIP")
set(CPACK_PACKAGE_FILE_NAME "tesselin-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
# Unpacking gives the one folder tesselin-<version>-<system>/.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# Packages carry the programs without their debugging information.
set(CPACK_STRIP_FILES ON)

# The Debian package: installed under /usr, its dependencies found by
# dpkg-shlibdeps from the programs' own libraries, plus what they load at
# run time (Qt's platform plug-ins) and what makes the window read right.
set(CPACK_DEBIAN_PACKAGE_NAME "tesselin")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSELIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-arphic-ukai, qt6-translations-l10n")
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY first, as the synopsis line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Tesselin tells candidates of Taiwan's vocational joint college entrance\n"
       "exam which last-year score held the same rank as each of this year's\n"
       "raw scores, with weighted totals and the 15-band grade points. It has a\n"
       "window program, tesselin, and a command-line tool, tesselin-cli.")
include(CPack)
