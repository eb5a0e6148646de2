# Default settings from the site INI file.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
hvx_gtest(agtsetup_defaults_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_ini_test.cpp
  LIBS agtsetup_core)

agt_wine_test(agtsetup_defaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)
