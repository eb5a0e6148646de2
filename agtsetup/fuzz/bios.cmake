# libFuzzer target of the BIOS table walks and probes.
hvx_fuzzer(agtsetup_bios_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bios_fuzz.cpp
  LIBS agtsetup_core hvxsetup_server
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_bios_fuzz)
if(TARGET agtsetup_bios_fuzz)
  target_include_directories(agtsetup_bios_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/standins/hvxsetup)
endif()
