# Tests of the desktop-mode ide collector.
file(GLOB COLLECT_IDE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ide/*_test.cpp)
hvx_gtest(collect_ide_tests SOURCES ${COLLECT_IDE_TESTS} LIBS collect_testkit)
