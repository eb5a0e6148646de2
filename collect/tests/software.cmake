# Tests of the software collectors.
file(GLOB COLLECT_SOFTWARE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/software/*_test.cpp)
if(COLLECT_SOFTWARE_TESTS)
  hvx_gtest(collect_software_tests SOURCES ${COLLECT_SOFTWARE_TESTS} LIBS collect_testkit)
endif()
