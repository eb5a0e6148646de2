# Tests of the scsi collectors.
file(GLOB COLLECT_SCSI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scsi/*_test.cpp)
if(COLLECT_SCSI_TESTS)
  hvx_gtest(collect_scsi_tests SOURCES ${COLLECT_SCSI_TESTS} LIBS collect_testkit)
endif()
if(HVX_WIN32)
  hvx_script_test(collect_storage_scsi_wine
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scsi/wine_run.sh LOCK collect)
endif()
