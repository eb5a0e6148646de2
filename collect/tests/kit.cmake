# The test kit of collect: fixtures, golden files, the MIF checker.
if(HVX_TESTS)
  file(GLOB COLLECT_TESTKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kit/*.cpp)
  add_library(collect_testkit STATIC ${COLLECT_TESTKIT_SOURCES})
  target_include_directories(collect_testkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(collect_testkit PRIVATE
    HVX_COLLECT_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(collect_testkit PUBLIC collect_core GTest::gtest)
endif()
