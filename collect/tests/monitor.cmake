# Tests of the desktop-mode monitor collector.
file(GLOB COLLECT_MONITOR_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/monitor/*_test.cpp)
hvx_gtest(collect_monitor_tests SOURCES ${COLLECT_MONITOR_TESTS} LIBS collect_testkit)
