# Cross toolchain: 32-bit Windows PE with mingw-w64 (posix thread model, so
# GoogleTest's std::mutex is available). Everything is linked statically so
# the binaries import only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_SYSTEM_VERSION 4.0)

set(HVX_TRIPLE i686-w64-mingw32)
find_program(CMAKE_C_COMPILER   NAMES ${HVX_TRIPLE}-gcc-posix ${HVX_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HVX_TRIPLE}-g++-posix ${HVX_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER  NAMES ${HVX_TRIPLE}-windres REQUIRED)
find_program(CMAKE_STRIP        NAMES ${HVX_TRIPLE}-strip REQUIRED)
find_program(CMAKE_OBJDUMP      NAMES ${HVX_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${HVX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests built for Windows run under Wine in the run's prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
