# Tests of the drivearray collectors.
file(GLOB COLLECT_DRIVEARRAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/drivearray/*_test.cpp)
if(COLLECT_DRIVEARRAY_TESTS)
  hvx_gtest(collect_drivearray_tests SOURCES ${COLLECT_DRIVEARRAY_TESTS} LIBS collect_testkit)
endif()
