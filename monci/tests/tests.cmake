# Unit tests of the platform-free core (native with sanitizers, and i686
# under Wine).
hvx_gtest(monci_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/modes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attributes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/query_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
  LIBS monci_core)

# The DLL under Wine, driven by the stand-in service provider. Touches the
# DmiEvent key and HVXHCI fixture files: LOCK monci.
if(HVX_WIN32)
  hvx_gtest(monci_wine_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/wine/monci_wine_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/wine/monci_hostile_wine_test.cpp
    LIBS dmisp_provider monci_core hvx_eracheck_gtest
    LOCK monci)
  target_include_directories(monci_wine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  # The era check holds the shipped library's imports (the test build's
  # library has the C runtime DLL's besides).
  if(HVX_TEST_DIST STREQUAL HVX_SHIPPED_DIST)
    target_compile_definitions(monci_wine_tests PRIVATE HVX_MONCI_ERA_CHECK=1)
  endif()
  add_dependencies(monci_wine_tests monci hvxhci gatehci noreqhci dmisp hookhold hvxhook)
endif()

if(HVX_WIN32)
  hvx_script_test(monci_dmisp_run
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/dmisp_run.sh
    LOCK monci)
  # The same Wine tests with the Windows 98 and NT 4.0 personalities.
  foreach(os win98 nt40)
    hvx_script_test(monci_wine_tests_${os}
      COMMAND ${HVX_WINE_RUN} --os ${os} $<TARGET_FILE:monci_wine_tests>
      LOCK monci)
  endforeach()
endif()
