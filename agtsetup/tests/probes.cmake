# The probe exports under Wine, against the setup driver stand-ins, in both
# OS personalities. They install and remove the driver service: LOCK.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
agt_wine_test(agtsetup_probes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/probes_wine_test.cpp
  LIBS hvxsetup_images
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup hvxsetup_sys hvxsetup_vxd
  LABELS agtsetup)
