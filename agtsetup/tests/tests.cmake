# The tests of agtsetup: the platform-free core natively with sanitizers
# (and i686 under Wine in the win32 build), the shipped library's exports
# under Wine in both OS personalities.

# agt_wine_test(<name> SOURCES ... [OS <personality>...] [LIBS ...]
#               [DEPENDS <target>...] [INCLUDES <dir>...] [LABELS ...]
#               [ALSO_LOCK <lock>...])
# One Wine test executable per OS personality (nt40 and win98 unless OS
# names them), registered as <name>_<os>. They all run under the agtsetup
# lock (and ALSO_LOCK: the collector's tests stage keys of the same
# prefix), built after the DEPENDS targets. Each links the era check
# (tests/eracheck): the library is put under it after every load.
function(agt_wine_test name)
  if(NOT HVX_WIN32)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;OS;LIBS;DEPENDS;INCLUDES;LABELS;ALSO_LOCK" ${ARGN})
  if(NOT A_OS)
    set(A_OS nt40 win98)
  endif()
  foreach(os ${A_OS})
    set(test ${name}_${os})
    hvx_gtest(${test} SOURCES ${A_SOURCES} LIBS ${A_LIBS} hvx_eracheck_gtest OS ${os} LOCK agtsetup
              LABELS ${A_LABELS})
    if(A_ALSO_LOCK)
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "agtsetup;${A_ALSO_LOCK}")
    endif()
    if(A_INCLUDES)
      target_include_directories(${test} PRIVATE ${A_INCLUDES})
    endif()
    if(A_DEPENDS)
      add_dependencies(${test} ${A_DEPENDS})
    endif()
  endforeach()
endfunction()

# The test kits and child programs of the Wine tests.
if(HVX_WIN32)
  # Registry helpers shared by the registration tests.
  add_library(agtsetup_reg_testkit STATIC ${CMAKE_CURRENT_LIST_DIR}/dmi_testreg.cpp)
  target_compile_definitions(agtsetup_reg_testkit PRIVATE AGT_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
  target_include_directories(agtsetup_reg_testkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(agtsetup_reg_testkit PUBLIC advapi32 hvx_eracheck_gtest)

  # The library's own objects, for the tests of the clean-up primitives and
  # single steps.
  file(GLOB AGT_EDGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../win32/*.cpp)
  add_library(agtsetup_edge STATIC EXCLUDE_FROM_ALL ${AGT_EDGE_SOURCES})
  target_include_directories(agtsetup_edge PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../win32)
  target_link_libraries(agtsetup_edge PUBLIC agtsetup_core hvx_edge advapi32 user32)

  add_executable(agtsetup_sleeper ${CMAKE_CURRENT_LIST_DIR}/cleanup_sleeper.cpp)
  foreach(child admin exit)
    add_executable(agtsetup_${child}_child ${CMAKE_CURRENT_LIST_DIR}/${child}_child.cpp)
    target_link_libraries(agtsetup_${child}_child PRIVATE hvx_eracheck)
  endforeach()
  add_executable(agtsetup_hook_child ${CMAKE_CURRENT_LIST_DIR}/hooks_child.cpp)
  target_link_libraries(agtsetup_hook_child PRIVATE hvx_eracheck)
  add_executable(agtsetup_crash_child ${CMAKE_CURRENT_LIST_DIR}/crash_child.cpp)
endif()

# IsAdministrator under full and restricted tokens (NT personality).
agt_wine_test(agtsetup_admin OS nt40
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_wine_test.cpp
  LIBS advapi32
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup agtsetup_admin_child
  LABELS agtsetup)

# Clean-up family: platform-free path rules and the AUTOEXEC.BAT rewrite.
hvx_gtest(agtsetup_cleanup_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cleanup_core_test.cpp
  LIBS agtsetup_core)

# The probe logic and the service texts.
hvx_gtest(agtsetup_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes_core_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/service_text_test.cpp
  LIBS agtsetup_core hvxsetup_images
  LABELS agtsetup)
target_include_directories(agtsetup_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)

# Default settings from the site INI file; under Wine again in code page
# 932 (staged_wine_run.sh).
hvx_gtest(agtsetup_defaults_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_ini_test.cpp
  LIBS agtsetup_core)
agt_wine_test(agtsetup_defaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)
if(HVX_WIN32)
  foreach(os nt40 win98)
    hvx_script_test(agtsetup_defaults_cp932_${os}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/staged_wine_run.sh cp932 ${CMAKE_BINARY_DIR}/locale
              ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:agtsetup_defaults_${os}>
              --gtest_filter=DefaultSettings.EveryDoubleByte*
      OS ${os} LOCK agtsetup)
  endforeach()
endif()

# DMI service provider and browser registration.
hvx_gtest(agtsetup_dmi_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dmi_plan_test.cpp
  LIBS agtsetup_core)
agt_wine_test(agtsetup_dmi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dmi_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)

# A process that ends while agtsetup is loaded and another thread runs, in
# both OS personalities. The child installs the setup driver service: LOCK.
agt_wine_test(agtsetup_exit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_wine_test.cpp
  LIBS advapi32
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup agtsetup_exit_child hvxsetup_sys hvxsetup_vxd
  LABELS agtsetup)

# Install and uninstall hooks of the shipped library on a staged machine.
# The collector's tests stage the alerter's keys (App Paths, service key) in
# the same prefix: their lock too.
agt_wine_test(agtsetup_hooks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hooks_test.cpp
  LIBS agtsetup_core
  INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../core/include
  DEPENDS agtsetup_sleeper agtsetup_hook_child agtsetup hvxpartner
  ALSO_LOCK collect)

# A crash at each file and registry operation of a hook, of
# CmdDeleteProgramFolder and of InstallDefaultIni, then the same call again.
# It stages and removes keys below SOFTWARE\Halvex, as the hooks do: the
# collector's lock too.
agt_wine_test(agtsetup_crash
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/crash_wine_test.cpp
  DEPENDS agtsetup_crash_child agtsetup
  ALSO_LOCK collect)

# Network component INF date repair.
hvx_gtest(agtsetup_netinf_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_date_test.cpp
  LIBS agtsetup_core)
agt_wine_test(agtsetup_netinf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)

# Removal plans of the hooks on machines held in memory.
hvx_gtest(agtsetup_plan_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/removal_plan_test.cpp
  LIBS agtsetup_core
  LABELS agtsetup)

# The probe exports against the setup driver stand-ins. They install and
# remove the driver service: LOCK.
agt_wine_test(agtsetup_probes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes_wine_test.cpp
  LIBS hvxsetup_images
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup hvxsetup_sys hvxsetup_vxd
  LABELS agtsetup)

# AUTOEXEC.BAT and wininit.ini rewrites on a real file system that is full:
# safe_rewrite_fullfs.sh mounts a small tmpfs (as root; the test is skipped,
# with a message, where none can be mounted) and runs the Wine test in it.
if(HVX_WIN32)
  foreach(os nt40 win98)
    set(exe agtsetup_fullfs_${os}_test)
    add_executable(${exe} ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_fullfs_test.cpp)
    target_link_libraries(${exe} PRIVATE agtsetup_edge GTest::gtest_main)
    hvx_script_test(agtsetup_fullfs_${os}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_fullfs.sh $<TARGET_FILE:${exe}>
      OS ${os} LOCK agtsetup LABELS agtsetup)
    set_tests_properties(agtsetup_fullfs_${os} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endif()

# The service and registration commands. They create services and the
# setup driver service: LOCK.
agt_wine_test(agtsetup_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_wine_test.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup hvxsetup_sys hvxsetup_vxd hvxsvctest hvxregtest
  LABELS agtsetup)

# Text rules of the clean-up (wininit.ini lines, folder values, the
# %SystemRoot% prefix, UTF-16 INI files) and the safe replacement of
# AUTOEXEC.BAT and wininit.ini with a failure at every file operation in
# turn.
hvx_gtest(agtsetup_text_rules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_rules_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_test.cpp
  LIBS agtsetup_core
  LABELS agtsetup)

# Clean-up family: the primitives and single steps against the library's
# own objects, and hostile callers (items, registry values and export
# arguments beside decoys). The collector's tests stage the alerter's keys
# (App Paths, service key) in the same prefix: their lock too. The hostile
# callers again with a staged second drive letter of C: (q:), and in code
# page 932 (staged_wine_run.sh).
agt_wine_test(agtsetup_utilities
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utilities_test.cpp
  LIBS agtsetup_edge
  DEPENDS agtsetup_sleeper
  ALSO_LOCK collect)
agt_wine_test(agtsetup_hostile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_wine_test.cpp
  LIBS agtsetup_edge
  DEPENDS agtsetup_sleeper
  ALSO_LOCK collect)
if(HVX_WIN32)
  foreach(os nt40 win98)
    foreach(stage drive cp932)
      if(stage STREQUAL drive)
        set(filter "Hostile.OtherDrives*")
      else()
        set(filter "Hostile.DoubleByte*:Hostile.ShortName*")
      endif()
      hvx_script_test(agtsetup_hostile_${stage}_${os}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/staged_wine_run.sh ${stage} ${CMAKE_BINARY_DIR}/locale
                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:agtsetup_hostile_${os}> --gtest_filter=${filter}
        OS ${os})
      set_tests_properties(agtsetup_hostile_${stage}_${os} PROPERTIES RESOURCE_LOCK "agtsetup;collect")
    endforeach()
  endforeach()
endif()
