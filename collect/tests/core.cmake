# Unit tests of the collector core (MIF writers, data access).
file(GLOB COLLECT_CORE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/core/*_test.cpp)
if(COLLECT_CORE_TESTS)
  hvx_gtest(collect_core_tests SOURCES ${COLLECT_CORE_TESTS} LIBS collect_testkit)
endif()
