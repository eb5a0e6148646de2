# A process that ends while agtsetup is loaded and another thread runs, in
# both OS personalities. The child installs the setup driver service: LOCK.
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtsetup_exit_child ${CMAKE_CURRENT_LIST_DIR}/exit_child.cpp)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_exit_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_wine_test.cpp
      LIBS advapi32
      OS ${os} LOCK agtsetup LABELS agtsetup)
    target_include_directories(agtsetup_exit_${os} PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
    add_dependencies(agtsetup_exit_${os} agtsetup agtsetup_exit_child hvxsetup_sys hvxsetup_vxd)
  endforeach()
endif()
