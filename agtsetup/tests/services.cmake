# The service and registration commands under Wine, in both OS
# personalities. They create services and the setup driver service: LOCK.
if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_commands_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_wine_test.cpp
      OS ${os} LOCK agtsetup LABELS agtsetup)
    target_include_directories(agtsetup_commands_${os} PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
    add_dependencies(agtsetup_commands_${os} agtsetup hvxsetup_sys hvxsetup_vxd hvxsvctest hvxregtest)
  endforeach()
endif()
