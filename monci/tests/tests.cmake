# Unit tests of the platform-free core (native with sanitizers, and i686
# under Wine).
hvx_gtest(monci_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/modes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attributes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/query_test.cpp
  LIBS monci_core)
