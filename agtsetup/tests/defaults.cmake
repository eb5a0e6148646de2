# Default settings from the site INI file.
hvx_gtest(agtsetup_defaults_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_ini_test.cpp
  LIBS agtsetup_core)
