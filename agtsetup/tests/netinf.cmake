# Network component INF date repair.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
hvx_gtest(agtsetup_netinf_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_date_test.cpp
  LIBS agtsetup_core)

agt_wine_test(agtsetup_netinf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)
