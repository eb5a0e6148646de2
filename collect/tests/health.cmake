# Server health and recovery collector.
file(GLOB COLLECT_HEALTH_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/health/*_test.cpp)
hvx_gtest(collect_health_tests SOURCES ${COLLECT_HEALTH_TESTS} LIBS collect_testkit)
