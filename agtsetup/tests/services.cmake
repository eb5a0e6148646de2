# The service and registration commands under Wine, in both OS
# personalities. They create services and the setup driver service: LOCK.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
agt_wine_test(agtsetup_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_wine_test.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/standins/hvxsetup
  DEPENDS agtsetup hvxsetup_sys hvxsetup_vxd hvxsvctest hvxregtest
  LABELS agtsetup)
