# Tests of the storage collectors.
file(GLOB COLLECT_STORAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/storage/*_test.cpp)
if(COLLECT_STORAGE_TESTS)
  hvx_gtest(collect_storage_tests SOURCES ${COLLECT_STORAGE_TESTS} LIBS collect_testkit)
endif()
