# IsAdministrator under full and restricted tokens (NT personality).
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtsetup_admin_child ${CMAKE_CURRENT_LIST_DIR}/admin_child.cpp)
  hvx_gtest(agtsetup_admin_nt40
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_wine_test.cpp
    LIBS advapi32
    OS nt40 LOCK agtsetup LABELS agtsetup)
  target_include_directories(agtsetup_admin_nt40 PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
  add_dependencies(agtsetup_admin_nt40 agtsetup agtsetup_admin_child)
endif()
