# Remote management board collector.
file(GLOB COLLECT_REMOTEBOARD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/remoteboard/*_test.cpp)
hvx_gtest(collect_remoteboard_tests SOURCES ${COLLECT_REMOTEBOARD_TESTS} LIBS collect_testkit)
