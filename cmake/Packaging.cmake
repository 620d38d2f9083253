# One portable folder, as users keep it: the window program, the command-line
# tool, the sample distribution files and the licence side by side. Further
# distribution files are dropped into the same folder, where both programs
# look for them.
#
#   cmake --install <build> --prefix <folder>
#   cpack --config <build>/CPackConfig.cmake     (tesselin-<version>-<system>.tar.gz / .zip)

if(TARGET tesselin)
  install(TARGETS tesselin RUNTIME DESTINATION .)
  if(UNIX AND NOT APPLE)
    # Qt comes from the system; a Qt copied beside the program is found too.
    set_target_properties(tesselin PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endif()
# On Windows, Qt's DLLs, plug-ins and translations and the compiler's runtime
# go beside the programs too (cmake/Windows.cmake).
install(FILES ${TESSELIN_SAMPLE_FILES} "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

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
include(CPack)
