# DMI service provider and browser registration.
hvx_gtest(agtsetup_dmi_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dmi_plan_test.cpp
  LIBS agtsetup_core)
