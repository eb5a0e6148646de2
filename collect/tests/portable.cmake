# Tests of the portable collectors (batteries, PC card slots, docking station).
file(GLOB COLLECT_PORTABLE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/portable/*_test.cpp)
hvx_gtest(collect_portable_tests SOURCES ${COLLECT_PORTABLE_TESTS} LIBS collect_testkit)
