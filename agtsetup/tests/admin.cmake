# IsAdministrator under full and restricted tokens (NT personality).
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtsetup_admin_child ${CMAKE_CURRENT_LIST_DIR}/admin_child.cpp)
  target_link_libraries(agtsetup_admin_child PRIVATE hvx_eracheck)
endif()
agt_wine_test(agtsetup_admin OS nt40
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_wine_test.cpp
  LIBS advapi32
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup agtsetup_admin_child
  LABELS agtsetup)
