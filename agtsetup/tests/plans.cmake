# Removal plans of the hooks on machines held in memory (native with
# sanitizers, and under Wine in the win32 build).
hvx_gtest(agtsetup_plan_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/removal_plan_test.cpp
  LIBS agtsetup_core
  LABELS agtsetup)
