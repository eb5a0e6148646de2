# Build conventions shared by every deliverable.
#
# Five configurations of one source tree:
#   win32  - toolchain cmake/mingw32.cmake: the deliverables, stand-ins,
#            tests under Wine (HVX_WIN32 ON); binaries go to <build>/dist
#   ship   - the same toolchain with -DHVX_THREAD_MODEL=win32
#            -DHVX_SHIP_ONLY=ON: only the deliverables, with a runtime that
#            loads on Windows 95 and NT 4.0, stripped into dist/
#   native - host compiler: the platform-free cores and their unit tests,
#            with -DHVX_SANITIZE=ON for AddressSanitizer and UBSan
#   fuzz   - clang with -DHVX_FUZZ=ON: the cores and libFuzzer targets
#   cover  - the fuzz build with -DHVX_COVER=ON: source-based coverage
#            instead of the sanitizers, for scripts/fuzz-coverage.sh

option(HVX_SANITIZE "Build the native tests with ASan and UBSan" OFF)
option(HVX_FUZZ "Build libFuzzer targets (clang)" OFF)
option(HVX_COVER "With HVX_FUZZ: measure source-based coverage, no sanitizers" OFF)
option(HVX_SHIP_ONLY "Build only the shipped binaries, into dist/" OFF)
set(HVX_FUZZ_RUNS 20000 CACHE STRING "Executions per fuzz target in the CTest smoke run")

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(HVX_WIN32 ON)
else()
  set(HVX_WIN32 OFF)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# Tests and stand-ins are built unless this is the fuzz or the ship build.
if(HVX_FUZZ OR HVX_SHIP_ONLY)
  set(HVX_TESTS OFF)
else()
  set(HVX_TESTS ON)
endif()

# Where hvx_ship puts binaries: the repository's dist/ for the ship build,
# <build>/dist otherwise. Tests find the binaries under test in HVX_TEST_DIST
# (scripts/test.sh points it at dist/, so the shipped binaries are tested).
set(HVX_SHIPPED_DIST ${PROJECT_SOURCE_DIR}/dist)
if(HVX_SHIP_ONLY)
  set(HVX_DIST ${HVX_SHIPPED_DIST})
else()
  set(HVX_DIST ${CMAKE_BINARY_DIR}/dist)
endif()
set(HVX_TEST_DIST ${CMAKE_BINARY_DIR}/dist CACHE PATH "Binaries the tests run (dist/ for the shipped ones)")
set(HVX_BIN ${CMAKE_BINARY_DIR}/bin)
set(HVX_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run)
set(HVX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${HVX_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${HVX_BIN})

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  if(HVX_WIN32)
    set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "" FORCE)
  else()
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# The code options of the shipped binaries (hvx_shiplike gives them to a
# stand-in of the other Windows builds).
set(HVX_SHIP_CODE_OPTIONS -march=i486 -mtune=pentium -fno-exceptions -fno-rtti
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics)

if(HVX_WIN32)
  # Windows 95 and NT 4.0 load only images that declare OS and subsystem 4.0.
  add_link_options(-static -static-libgcc -static-libstdc++
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--enable-stdcall-fixup)
  # The same sources give the same bytes: no time stamp in the PE header or
  # the export directory, and no build path in any text the compiler makes
  # (__FILE__ and the like).
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  if(HVX_SHIP_ONLY)
    # Identical constant tables and texts of different files share storage
    # (no code compares their addresses).
    add_compile_options(-fmerge-all-constants)
    # The shipped binaries run on the 486 and later, on the runtime of
    # runtime/: no exception runtime, no RTTI, no unwind tables, no locks
    # around function-local statics (the runtime has none).
    add_compile_options(${HVX_SHIP_CODE_OPTIONS})
    # Smaller code: no SSE needs a 16-byte stack, data aligned as its type
    # (no table of 32 bytes or more moved to a 32-byte boundary), switches
    # as compare chains, small functions inlined only where it pays.
    add_compile_options(-mpreferred-stack-boundary=2 -malign-data=abi -fno-jump-tables
      -fno-inline-small-functions)
    # The library's check messages, which the runtime never reads, as one
    # empty text; and the code optimised for size before speed.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/runtime/include/hvx/rt/ship_config.h>)
    set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "" FORCE)
    # Library templates stay shared between files instead of each file
    # keeping its own specialised copies, and little is inlined.
    add_compile_options(-fno-ipa-sra -finline-limit=2)
    # Loop-invariant values are not hoisted out of loops: the values they
    # would keep in registers or stack slots cost more code than they save.
    add_compile_options(-fno-tree-loop-im)
    set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "" FORCE)
    # The shipped program reads its texts from its own STRINGTABLE only.
    add_compile_definitions(HVX_NO_BUILTIN_MESSAGES)
  endif()
elseif(HVX_FUZZ AND HVX_COVER)
  # Coverage build: the fuzz targets replay their corpora once; no
  # sanitizers, so the counts are those of the plain code.
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping -g)
  add_link_options(-fprofile-instr-generate -fcoverage-mapping)
  set(HVX_FUZZ_LINK -fsanitize=fuzzer)
elseif(HVX_FUZZ)
  set(HVX_FUZZ_LINK -fsanitize=fuzzer,address,undefined)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(HVX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

enable_testing()

if(HVX_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(EXISTS /usr/src/googletest/CMakeLists.txt)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  else()
    message(FATAL_ERROR "GoogleTest sources not found in /usr/src/googletest (package googletest)")
  endif()
endif()

# Environment every test gets.
set(HVX_TEST_ENV
  HVX_BIN=${HVX_BIN}
  HVX_DIST=${HVX_TEST_DIST}
  HVX_SRC=${PROJECT_SOURCE_DIR}
  HVX_WINE_RUN=${HVX_WINE_RUN}
  HVX_WINEPREFIX=${HVX_WINEPREFIX}
  HVX_WIN32=${HVX_WIN32}
  WINEDEBUG=-all)

# Environment, labels (wine or native, plus the given ones) and lock of a
# registered test.
function(_hvx_test_props name os lock labels)
  if(HVX_WIN32)
    list(PREPEND labels wine)
  else()
    list(PREPEND labels native)
  endif()
  set(env ${HVX_TEST_ENV})
  if(os)
    list(APPEND env HVX_WINE_OS=${os})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}")
  if(lock)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${lock}")
  endif()
endfunction()

# hvx_gtest(<name> SOURCES ... [LIBS ...] [OS win98|nt40] [LOCK <name>] [LABELS ...])
# One GoogleTest executable registered as one CTest test. In the win32 build
# it runs under Wine (the emulator) with the given OS personality.
function(hvx_gtest name)
  if(NOT HVX_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "OS;LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  _hvx_test_props(${name} "${A_OS}" "${A_LOCK}" "${A_LABELS}")
endfunction()

# hvx_script_test(<name> COMMAND ... [OS win98|nt40] [LOCK <name>] [LABELS ...])
# A test that runs a command or script; see HVX_TEST_ENV for its environment.
function(hvx_script_test name)
  if(NOT HVX_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "OS;LOCK" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  _hvx_test_props(${name} "${A_OS}" "${A_LOCK}" "${A_LABELS}")
endfunction()

# strip writes the time of its run into a PE header unless SOURCE_DATE_EPOCH
# names one: 0, as the linker leaves it (--no-insert-timestamp).
set(HVX_STRIP ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_STRIP})

# hvx_ship(<target> EXECUTABLE|SHARED DESCRIPTION <text> SOURCES <file>...
#          [LIBS <lib>...] [INCLUDES <dir>...] [LINK_OPTIONS <option>...]):
# a shipped binary, stripped into HVX_DIST, with its version resource
# (hvx/versioninfo.rc: the product's version of hvx/version.h, its own file
# name, the description given). The file is <target>.exe or <target>.dll.
#
# In the ship build the binary runs on the runtime of runtime/ instead of
# the toolchain's start-up objects, msvcrt and libstdc++: no TLS directory,
# only KERNEL32, USER32 and ADVAPI32 imported, nothing beyond the i486. A
# twin <target>_fault goes to <build>/fault/ (never into dist/): its
# runtime fails a chosen allocation, for the sweeps of tests/allocfail. Both
# are made by one function from these same arguments, so the twin is the
# binary in everything but its runtime.
function(hvx_ship target)
  cmake_parse_arguments(A "EXECUTABLE;SHARED" "DESCRIPTION" "SOURCES;LIBS;INCLUDES;LINK_OPTIONS" ${ARGN})
  if(A_EXECUTABLE STREQUAL A_SHARED)
    message(FATAL_ERROR "hvx_ship(${target}): say EXECUTABLE or SHARED")
  endif()
  _hvx_version_resource(${target} ${A_EXECUTABLE} "${A_DESCRIPTION}" rc)
  set(variants "")
  if(HVX_SHIP_ONLY)
    list(APPEND variants _fault)
  endif()
  foreach(variant "" ${variants})
    set(t ${target}${variant})
    if(A_EXECUTABLE)
      add_executable(${t} ${A_SOURCES} ${rc})
    else()
      add_library(${t} SHARED ${A_SOURCES} ${rc})
    endif()
    set_target_properties(${t} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
    target_include_directories(${t} PRIVATE ${A_INCLUDES})
    target_link_libraries(${t} PRIVATE ${A_LIBS})
    target_link_options(${t} PRIVATE ${A_LINK_OPTIONS})
    if(variant)
      set_target_properties(${t} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fault
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fault
        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fault)
    endif()
    if(HVX_SHIP_ONLY)
      _hvx_ship_runtime(${t} "${variant}")
    endif()
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HVX_DIST}
    COMMAND ${HVX_STRIP} -o ${HVX_DIST}/$<TARGET_FILE_NAME:${target}> $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# The version resource of shipped binary <name> (an .exe when `executable`
# is true, else a .dll); its generated .rc file in <out>.
function(_hvx_version_resource name executable description out)
  if(NOT description)
    message(FATAL_ERROR "hvx_ship(${name}): DESCRIPTION missing")
  endif()
  if(executable)
    set(file ${name}.exe)
    set(filetype VFT_APP)
  else()
    set(file ${name}.dll)
    set(filetype VFT_DLL)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}_version.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT
"// Generated: the version resource of ${file}.
#define HVX_VI_FILENAME \"${file}\"
#define HVX_VI_INTERNAL \"${name}\"
#define HVX_VI_DESCRIPTION \"${description}\"
#define HVX_VI_FILETYPE ${filetype}
#include \"hvx/versioninfo.rc\"
")
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    ${PROJECT_SOURCE_DIR}/core/include/hvx/version.h
    ${PROJECT_SOURCE_DIR}/core/include/hvx/versioninfo.rc)
  set(${out} ${rc} PARENT_SCOPE)
endfunction()

# The runtime of runtime/ (objects <variant>) as the whole start-up and
# support library of a shipped binary.
function(_hvx_ship_runtime target variant)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(entry exe)
    set(symbol _hvx_rt_exe_entry@0)
    # A program is always loaded at its own base: no relocations needed.
    target_link_options(${target} PRIVATE -Wl,--disable-reloc-section)
  else()
    set(entry dll)
    set(symbol _hvx_rt_dll_entry@12)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:hvx_rt${variant}>
    $<TARGET_OBJECTS:hvx_rt_${entry}${variant}>)
  target_link_options(${target} PRIVATE -nostdlib -nostartfiles -Wl,-e,${symbol})
  target_link_libraries(${target} PRIVATE kernel32 user32 advapi32 gcc kernel32)
endfunction()

# hvx_shiplike(<target>): a stand-in library built as the shipped libraries
# are (compiler options of the ship build, the runtime of runtime/): no TLS
# directory, no C runtime DLL, nothing kept per load beyond what its own
# code keeps. For stand-ins that long load-cycle tests load and unload.
function(hvx_shiplike target)
  if(NOT HVX_SHIP_ONLY)
    target_compile_options(${target} PRIVATE ${HVX_SHIP_CODE_OPTIONS})
  endif()
  _hvx_ship_runtime(${target} "")
endfunction()

# hvx_standin(<target>): a stand-in for something outside the system,
# stripped into HVX_DIST/standins/ (scripts/build.sh copies them to dist/).
function(hvx_standin target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HVX_DIST}/standins
    COMMAND ${HVX_STRIP} -o ${HVX_DIST}/standins/$<TARGET_FILE_NAME:${target}> $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# hvx_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS <dir>])
# A libFuzzer target (fuzz build only) plus a short CTest smoke run over its
# seed corpus (default: corpus/<name> beside the CMakeLists.txt).
function(hvx_fuzzer name)
  if(NOT HVX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE ${HVX_FUZZ_LINK})
  set_property(GLOBAL APPEND PROPERTY HVX_FUZZERS "${name} $<TARGET_FILE:${name}> ${A_CORPUS}")
  if(HVX_COVER)
    return()   # the coverage build only replays corpora (scripts/fuzz-coverage.sh)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzzwork-${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      ${PROJECT_SOURCE_DIR}/tools/fuzz-one $<TARGET_FILE:${name}> ${A_CORPUS} ${work} ${HVX_FUZZ_RUNS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# Writes <build>/fuzzers.txt: "name binary seed-corpus" per fuzz target, for
# scripts/fuzz.sh. Called once at the end of the top-level CMakeLists.txt.
function(hvx_write_fuzzer_list)
  if(HVX_FUZZ)
    get_property(list GLOBAL PROPERTY HVX_FUZZERS)
    string(REPLACE ";" "\n" text "${list}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
  endif()
endfunction()

# The shipped binaries' runtime; its platform-free parts are tested natively.
if(HVX_SHIP_ONLY OR (HVX_WIN32 AND HVX_TESTS))
  add_subdirectory(${PROJECT_SOURCE_DIR}/runtime ${CMAKE_BINARY_DIR}/runtime)
elseif(HVX_TESTS AND NOT HVX_WIN32)
  add_subdirectory(${PROJECT_SOURCE_DIR}/runtime/tests ${CMAKE_BINARY_DIR}/runtime-tests)
endif()
