# Cross toolchain: 32-bit Windows PE with mingw-w64, linked statically so the
# binaries import only system DLLs.
#
# HVX_THREAD_MODEL chooses the compiler's thread model:
#   posix (default): GoogleTest needs its std::mutex; used for the tests and
#                    stand-ins. Its runtime imports functions that Windows 95
#                    and NT 4.0 lack (GetTickCount64, vectored handlers).
#   win32:           the shipped binaries (with HVX_SHIP_ONLY=ON): a runtime
#                    that loads on Windows 95 and NT 4.0.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_SYSTEM_VERSION 4.0)

set(HVX_TRIPLE i686-w64-mingw32)
set(HVX_THREAD_MODEL posix CACHE STRING "mingw-w64 thread model: posix or win32")
find_program(CMAKE_C_COMPILER   NAMES ${HVX_TRIPLE}-gcc-${HVX_THREAD_MODEL} REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HVX_TRIPLE}-g++-${HVX_THREAD_MODEL} REQUIRED)
find_program(CMAKE_RC_COMPILER  NAMES ${HVX_TRIPLE}-windres REQUIRED)
find_program(CMAKE_STRIP        NAMES ${HVX_TRIPLE}-strip REQUIRED)
find_program(CMAKE_OBJDUMP      NAMES ${HVX_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${HVX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests built for Windows run under Wine in the run's prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
