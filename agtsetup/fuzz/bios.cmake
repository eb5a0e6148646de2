# libFuzzer target of the BIOS table walks and probes.
hvx_fuzzer(agtsetup_bios_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bios_fuzz.cpp
  LIBS agtsetup_core hvxsetup_server
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_bios_fuzz)
if(TARGET agtsetup_bios_fuzz)
  # The stand-in's answers in process (tests/fakeport.h).
  target_include_directories(agtsetup_bios_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
