# The run driver: switches, start-up, steps, output files (platform faked).
file(GLOB COLLECT_DRIVER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/driver/*_test.cpp)
hvx_gtest(collect_driver_tests SOURCES ${COLLECT_DRIVER_TESTS} LIBS collect_testkit)

# collect.exe end to end under Wine (stages registry keys, SMS.INI and
# directories in the shared prefix).
if(HVX_WIN32)
  # A launcher that passes a command line of arguments only.
  add_executable(launch ${CMAKE_CURRENT_LIST_DIR}/driver/launch.cpp)
  hvx_script_test(collect_driver_wine COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/driver/collect_wine.sh
                  LOCK collect)
  # The output half of the Win32 platform (files in the temporary folder).
  hvx_gtest(collect_output_win32_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver/win32_output.cpp
            ${CMAKE_CURRENT_LIST_DIR}/driver/win32_messages.cpp
            LIBS collect_testkit collect_edge)
  # Output that cannot be written: a full tmpfs (/F, /M, standard output)
  # and a pipe closed by its reader.
  hvx_script_test(collect_output_wine COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/driver/collect_output_wine.sh
                  LOCK collect)
endif()
