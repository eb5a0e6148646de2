# A process that ends while agtsetup is loaded and another thread runs, in
# both OS personalities. The child installs the setup driver service: LOCK.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtsetup_exit_child ${CMAKE_CURRENT_LIST_DIR}/exit_child.cpp)
  target_link_libraries(agtsetup_exit_child PRIVATE hvx_eracheck)
endif()
agt_wine_test(agtsetup_exit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_wine_test.cpp
  LIBS advapi32
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup agtsetup_exit_child hvxsetup_sys hvxsetup_vxd
  LABELS agtsetup)
