# The run driver: switches, start-up, steps, output files (platform faked).
file(GLOB COLLECT_DRIVER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/driver/*_test.cpp)
hvx_gtest(collect_driver_tests SOURCES ${COLLECT_DRIVER_TESTS} LIBS collect_testkit)
