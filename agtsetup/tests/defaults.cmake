# Default settings from the site INI file.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
hvx_gtest(agtsetup_defaults_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_ini_test.cpp
  LIBS agtsetup_core)

agt_wine_test(agtsetup_defaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/defaults_wine_test.cpp
  LIBS agtsetup_reg_testkit
  DEPENDS agtsetup)

# The site INI again in code page 932 (staged_wine_run.sh).
if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    hvx_script_test(agtsetup_defaults_cp932_${os}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/staged_wine_run.sh cp932 ${CMAKE_BINARY_DIR}/locale
              ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:agtsetup_defaults_${os}>
              --gtest_filter=DefaultSettings.EveryDoubleByte*
      OS ${os} LOCK agtsetup)
  endforeach()
endif()
