# The tests of collect.

# The test kit: fixtures, golden files, the MIF checker.
file(GLOB COLLECT_TESTKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kit/*.cpp)
list(REMOVE_ITEM COLLECT_TESTKIT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/kit/agenttables.cpp)   # collect_fixtures
add_library(collect_testkit STATIC ${COLLECT_TESTKIT_SOURCES})
target_include_directories(collect_testkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(collect_testkit PRIVATE HVX_COLLECT_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(collect_testkit PUBLIC collect_fixtures GTest::gtest)

# One program per folder, collect_<folder>_tests of <folder>/*_test.cpp (a
# folder of each collector of the collector table, the core, the desktop
# equipment's portable parts and the run driver with its platform faked).
# The folders of the Win32 edge's tests have programs of their own below.
file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*)
list(SORT dirs)
foreach(dir ${dirs})
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/${dir} OR dir MATCHES "^(edge|messages|registry)$")
    continue()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${dir}/*_test.cpp)
  if(sources)
    hvx_gtest(collect_${dir}_tests SOURCES ${sources} LIBS collect_testkit)
  endif()
endforeach()
target_compile_definitions(collect_core_tests PRIVATE
  HVX_COLLECT_DIR="${CMAKE_CURRENT_LIST_DIR}/..")

if(NOT HVX_WIN32)
  return()
endif()

# Under Wine: the shared edge's HVXHCI binding over the stand-in libraries
# (the one with both entry points and the one without HHCIRequest).
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/edge/*_test.cpp)
hvx_gtest(collect_hci_binding_tests SOURCES ${sources} LIBS hvx_edge)
add_dependencies(collect_hci_binding_tests hvxhci noreqhci)

# The message table as collect.exe reads it from its own resources, against
# the table compiled from collect/messages and against USER32's LoadStringA.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/messages/*_test.cpp)
hvx_gtest(collect_message_tests SOURCES ${sources} LIBS collect_edge user32)
add_dependencies(collect_message_tests collect)

# The agent table reader over the Wine registry (stages keys below
# HKEY_LOCAL_MACHINE\SYSTEM, so it holds the collect lock).
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/registry/*_test.cpp)
hvx_gtest(collect_registry_tests SOURCES ${sources} LIBS collect_testkit collect_edge LOCK collect)

# The output half of the Win32 platform (files in the temporary folder).
hvx_gtest(collect_output_win32_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver/win32_output.cpp
          ${CMAKE_CURRENT_LIST_DIR}/driver/win32_messages.cpp
          LIBS collect_testkit collect_edge)

# collect.exe end to end (they stage registry keys, SMS.INI and directories
# in the shared prefix: the collect lock): the run driver with a launcher
# that passes a command line of arguments only; output that cannot be
# written (a full tmpfs for /F, /M and standard output, a pipe closed by its
# reader); runs killed at random moments over the files of an earlier run
# (NT 4.0 and 98); double-byte and long output names under code page 932;
# the desktop mode; the server samples; storage systems and
# SCSI.
add_executable(launch ${CMAKE_CURRENT_LIST_DIR}/driver/launch.cpp)
target_link_libraries(launch PRIVATE hvx_eracheck)
add_dependencies(launch eracheck)
foreach(test
    driver_wine:driver/collect_wine.sh
    output_wine:driver/collect_output_wine.sh
    kill_wine:driver/collect_kill_wine.sh
    dbcs_wine:driver/collect_dbcs_wine.sh
    desktop_wine:desktop/wine_desktop.sh
    server_samples_wine:equipment/wine_samples.sh
    storage_scsi_wine:scsi/wine_run.sh)
  string(REPLACE ":" ";" test ${test})
  list(GET test 0 name)
  list(GET test 1 script)
  hvx_script_test(collect_${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script} LOCK collect)
endforeach()
