# Clean-up family: platform-free path rules and the AUTOEXEC.BAT rewrite.
hvx_gtest(agtsetup_cleanup_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cleanup_core_test.cpp
  LIBS agtsetup_core)
