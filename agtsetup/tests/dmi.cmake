# DMI service provider and browser registration.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
hvx_gtest(agtsetup_dmi_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dmi_plan_test.cpp
  LIBS agtsetup_core)

if(HVX_WIN32 AND HVX_TESTS)
  # Registry helpers shared by the registration tests.
  add_library(agtsetup_reg_testkit STATIC ${CMAKE_CURRENT_LIST_DIR}/dmi_testreg.cpp)
  target_compile_definitions(agtsetup_reg_testkit PRIVATE AGT_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
  target_include_directories(agtsetup_reg_testkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(agtsetup_reg_testkit PUBLIC advapi32 hvx_eracheck_gtest)
endif()
agt_wine_test(agtsetup_dmi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dmi_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)
