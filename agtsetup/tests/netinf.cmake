# Network component INF date repair.
hvx_gtest(agtsetup_netinf_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_date_test.cpp
  LIBS agtsetup_core)
