# Default settings from the site INI file.
hvx_gtest(agtsetup_defaults_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_ini_test.cpp
  LIBS agtsetup_core)

if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_defaults_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_wine_test.cpp
      LIBS agtsetup_reg_testkit
      OS ${os} LOCK agtsetup)
    add_dependencies(agtsetup_defaults_${os} agtsetup)
  endforeach()
endif()
