# Server standard equipment collector.
file(GLOB COLLECT_EQUIPMENT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/equipment/*_test.cpp)
hvx_gtest(collect_equipment_tests SOURCES ${COLLECT_EQUIPMENT_TESTS} LIBS collect_testkit)
if(HVX_WIN32)
  hvx_script_test(collect_server_samples_wine
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/equipment/wine_samples.sh LOCK collect)
endif()
