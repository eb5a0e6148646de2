# Tests of the desktop standard equipment collector.
file(GLOB COLLECT_DESKTOP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/desktop/*_test.cpp)
hvx_gtest(collect_desktop_tests SOURCES ${COLLECT_DESKTOP_TESTS} LIBS collect_testkit)
if(HVX_WIN32)
  hvx_script_test(collect_desktop_wine COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop/wine_desktop.sh LOCK collect)
endif()
