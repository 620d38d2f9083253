# The Windows side of the build, included by the root CMakeLists.txt before
# any target is made:
# - each program gets its icon and version information, and the window
#   program its manifest (per-monitor DPI awareness), from a .rc file
#   (tesselin_windows_resources);
# - when cross-compiling, every test runs under Wine through a small wrapper
#   that finds the Qt DLLs (CMAKE_CROSSCOMPILING_EMULATOR);
# - the install step makes one folder that runs with nothing installed: both
#   programs, the drawing module of tesselin-cli, Qt's DLLs, the windows platform and style plug-ins, Qt's zh_TW
#   translation (message boxes read 確定), the mingw runtime DLLs, the
#   samples, the licence, the third-party notices and 使用說明.txt
#   (tesselin_windows_install, called at the end of the root CMakeLists.txt).
#
# Cross builds (scripts/windows-build, scripts/windows-check) configure the
# root project with cmake/mingw-w64.cmake and point CMAKE_PREFIX_PATH at the
# Qt and the libraries built for Windows.
if(NOT WIN32)
  return()
endif()

# At the top, so that Qt's targets are seen by every folder and by the
# install rules below: Gui for the drawing module of tesselin-cli; Widgets
# for the window program.
find_package(Qt6 QUIET COMPONENTS Core Gui)
if(TESSELIN_BUILD_UI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
endif()

# Adds the .rc of `target` ("tesselin" or "tesselin-cli"): icon, version
# information with `description`, and the manifest when `with_manifest`.
function(tesselin_windows_resources target description with_manifest)
  set(TESSELIN_RC_TARGET "${target}")
  set(TESSELIN_RC_FILE_NAME "${target}.exe")
  set(TESSELIN_RC_DESCRIPTION "${description}")
  set(TESSELIN_RC_ICON "${PROJECT_SOURCE_DIR}/resources/icon/tesselin.ico")
  if(with_manifest)
    # 1 and 24: CREATEPROCESS_MANIFEST_RESOURCE_ID and RT_MANIFEST.
    set(TESSELIN_RC_MANIFEST_LINE
        "1 24 \"${PROJECT_SOURCE_DIR}/cmake/windows/tesselin.manifest\"")
  else()
    set(TESSELIN_RC_MANIFEST_LINE "")
  endif()
  set(rc "${PROJECT_BINARY_DIR}/windows/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS
               "${PROJECT_SOURCE_DIR}/resources/icon/tesselin.ico"
               "${PROJECT_SOURCE_DIR}/cmake/windows/tesselin.manifest")
endfunction()

if(CMAKE_CROSSCOMPILING)
  # Paths the tests give to programs under Wine: Wine's drive Z: is the
  # Linux root.
  set(TESSELIN_NATIVE_PATH_PREFIX "Z:")
  # The tests run under Wine, with the Qt DLLs and the mingw runtime on the
  # search path. WINEPREFIX and the display come from the caller
  # (scripts/windows-check).
  find_program(TESSELIN_WINE64 NAMES wine64 wine PATHS /usr/lib/wine REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(wine_path "")
  if(TARGET Qt6::Core)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
    get_filename_component(qt_bin "${qt_core_dll}" DIRECTORY)
    string(APPEND wine_path "Z:${qt_bin};")
  endif()
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(dll IN ITEMS "${stdcxx_dll}" "${pthread_dll}")
    get_filename_component(dir "${dll}" REALPATH)
    get_filename_component(dir "${dir}" DIRECTORY)
    string(APPEND wine_path "Z:${dir};")
  endforeach()
  set(TESSELIN_WINE_RUN "${PROJECT_BINARY_DIR}/windows/wine-run")
  file(CONFIGURE OUTPUT "${TESSELIN_WINE_RUN}" @ONLY CONTENT [[#!/bin/sh
# Runs a Windows program of this build under Wine (made by cmake/Windows.cmake).
export WINEPATH="@wine_path@${WINEPATH:-}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Qt's messages (and Qt Test's log) on stderr, not in the Windows debug log.
export WINEQT_FORCE_STDERR_LOGGING="${WINEQT_FORCE_STDERR_LOGGING:-1}"
exec "@TESSELIN_WINE64@" "$@"
]])
  file(CHMOD "${TESSELIN_WINE_RUN}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TESSELIN_WINE_RUN}")
endif()

# The install rules of the Windows folder; called once every target exists.
set(TESSELIN_WINDOWS_SOURCES "" CACHE STRING
    "The Debian source packages the Windows libraries were built from: \"package version;...\"")

function(tesselin_windows_install)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libgcc_s_seh-1.dll
                  OUTPUT_VARIABLE gcc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(dll IN ITEMS "${stdcxx_dll}" "${gcc_dll}" "${pthread_dll}")
    if(EXISTS "${dll}")
      get_filename_component(dll "${dll}" REALPATH)
      install(FILES "${dll}" DESTINATION .)
    endif()
  endforeach()

  if(TARGET tesselin OR TARGET tesselin-draw)
    # Qt for the window program and for the drawing module of tesselin-cli.
    foreach(module IN ITEMS Core Gui Widgets)
      if(TARGET Qt6::${module})
        install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${module} RUNTIME DESTINATION .)
      endif()
    endforeach()
    # Plug-ins: the windows platform and the native style.
    foreach(plugin IN ITEMS platforms/QWindowsIntegrationPlugin styles/QWindowsVistaStylePlugin)
      get_filename_component(folder "${plugin}" DIRECTORY)
      get_filename_component(name "${plugin}" NAME)
      if(TARGET Qt6::${name})
        install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${name} LIBRARY DESTINATION ${folder}
                RUNTIME DESTINATION ${folder})
      endif()
    endforeach()
    # The translation is the same file on every system; Debian's package
    # qt6-translations-l10n has it.
    find_file(TESSELIN_QTBASE_ZH_TW qtbase_zh_TW.qm PATHS /usr/share/qt6/translations
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    install(FILES "${TESSELIN_QTBASE_ZH_TW}" DESTINATION translations)
    # Qt's own folders (plug-ins, translations) inside the program's folder.
    install(FILES "${PROJECT_SOURCE_DIR}/cmake/windows/qt.conf" DESTINATION .)
  endif()
  # The notices name the Debian source packages (with their versions) that
  # the libraries were built from, as the build scripts give them in
  # TESSELIN_WINDOWS_SOURCES ("package version;...").
  foreach(package IN ITEMS qt6-base libcsv libxlsxwriter zlib)
    string(REPLACE "-" "_" key "${package}")
    set(TESSELIN_SOURCE_${key} "${package}")
  endforeach()
  foreach(entry IN LISTS TESSELIN_WINDOWS_SOURCES)
    if(entry MATCHES "^([^ ]+) (.+)$")
      string(REPLACE "-" "_" key "${CMAKE_MATCH_1}")
      set(TESSELIN_SOURCE_${key} "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    endif()
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt.in"
                 "${PROJECT_BINARY_DIR}/windows/THIRD-PARTY-NOTICES.txt" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/windows/THIRD-PARTY-NOTICES.txt"
                "${PROJECT_SOURCE_DIR}/packaging/windows/使用說明.txt" DESTINATION .)
endfunction()
