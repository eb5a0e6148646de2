# Tests of the desktop standard equipment collector.
file(GLOB COLLECT_DESKTOP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/desktop/*_test.cpp)
hvx_gtest(collect_desktop_tests SOURCES ${COLLECT_DESKTOP_TESTS} LIBS collect_testkit)
