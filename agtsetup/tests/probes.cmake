# The probe exports under Wine, against the setup driver stand-ins, in both
# OS personalities. They install and remove the driver service: LOCK.
if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_probes_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes_wine_test.cpp
      LIBS hvxsetup_images
      OS ${os} LOCK agtsetup LABELS agtsetup)
    target_include_directories(agtsetup_probes_${os} PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
    add_dependencies(agtsetup_probes_${os} agtsetup hvxsetup_sys hvxsetup_vxd)
  endforeach()
endif()
