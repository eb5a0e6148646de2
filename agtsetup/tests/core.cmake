# Platform-free tests of the probe logic and the service texts (native with
# sanitizers, and under Wine in the win32 build).
hvx_gtest(agtsetup_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes_core_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/service_text_test.cpp
  LIBS agtsetup_core hvxsetup_images
  LABELS agtsetup)
if(TARGET agtsetup_core_tests)
  target_include_directories(agtsetup_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
endif()
