# Fuzz targets of collect. One target per server collector over the data
# items its row of the collector table lists (fuzz_collect_<name>, seeds in
# corpus/fuzz_collect_<name>); the SCSI target also walks the desktop
# routine over a streamed HVXHCI.
foreach(name ${COLLECT_AGENT_COLLECTORS})
  hvx_fuzzer(fuzz_collect_${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/collector_fuzz.cpp LIBS collect_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_${name})
  if(TARGET fuzz_collect_${name})
    target_compile_definitions(fuzz_collect_${name} PRIVATE HVX_FUZZ_COLLECTOR="${name}")
    if(name STREQUAL scsi)
      target_compile_definitions(fuzz_collect_${name} PRIVATE HVX_FUZZ_DESKTOP)
    endif()
  endif()
endforeach()

# The desktop collectors over HVXHCI (standard equipment with the portable
# parts, IDE devices, video monitors), the run driver, and the tests' MIF
# checker.
hvx_fuzzer(fuzz_collect_desktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_desktop)
hvx_fuzzer(fuzz_collect_driver SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_driver)
hvx_fuzzer(fuzz_collect_mifcheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/mifcheck_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/kit/mifcheck.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_mifcheck)
if(TARGET fuzz_collect_mifcheck)
  target_include_directories(fuzz_collect_mifcheck PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
