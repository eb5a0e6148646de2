# The agent table reader over the Wine registry (stages keys below
# HKEY_LOCAL_MACHINE\SYSTEM, so it holds the collect lock).
if(HVX_WIN32)
  file(GLOB COLLECT_REGISTRY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/registry/*_test.cpp)
  hvx_gtest(collect_registry_tests SOURCES ${COLLECT_REGISTRY_TESTS} LIBS collect_testkit collect_edge
            LOCK collect)
endif()
