# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread and std::filesystem):
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DTESSELIN_WINDOWS_PREFIX="<libraries built for Windows>" ...
#
# TESSELIN_WINDOWS_PREFIX lists the folders that hold libraries built for
# Windows (Qt, GoogleTest, libcsv; scripts/windows-common.sh builds them);
# they are searched as well as the compiler's own root. Programs link the
# compiler's runtime DLLs, which go beside them in the Windows folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSELIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSELIN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TESSELIN_MINGW_TRIPLE}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${TESSELIN_MINGW_TRIPLE}-ranlib CACHE FILEPATH "Ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${TESSELIN_MINGW_TRIPLE} ${TESSELIN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile projects see the same search roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSELIN_WINDOWS_PREFIX)
