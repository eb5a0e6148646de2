# Network component INF date repair.
hvx_gtest(agtsetup_netinf_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_date_test.cpp
  LIBS agtsetup_core)

if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_netinf_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/netinf_wine_test.cpp
      LIBS agtsetup_reg_testkit
      OS ${os} LOCK agtsetup)
    add_dependencies(agtsetup_netinf_${os} agtsetup)
  endforeach()
endif()
