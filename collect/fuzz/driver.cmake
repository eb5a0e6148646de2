# Fuzz targets of the run driver and of the tests' MIF checker.
hvx_fuzzer(fuzz_collect_driver SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_driver)
hvx_fuzzer(fuzz_collect_mifcheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/mifcheck_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/kit/mifcheck.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_mifcheck)
if(TARGET fuzz_collect_mifcheck)
  target_include_directories(fuzz_collect_mifcheck PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
