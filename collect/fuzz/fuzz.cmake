# Fuzz targets of collect (fuzz build only): collect_<part>_fuzz, seeds in
# corpus/collect_<part>_fuzz. One target per server collector over the data
# items its row of the collector table lists (collect_<name>_fuzz of
# collector_fuzz.cpp); the SCSI target also walks the desktop routine over
# a streamed HVXHCI.
foreach(name ${COLLECT_AGENT_COLLECTORS})
  set(target collect_${name}_fuzz)
  hvx_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/collector_fuzz.cpp LIBS collect_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/${target})
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE HVX_FUZZ_COLLECTOR="${name}")
    if(name STREQUAL scsi)
      target_compile_definitions(${target} PRIVATE HVX_FUZZ_DESKTOP)
    endif()
  endif()
endforeach()

# The desktop collectors over HVXHCI (standard equipment with the portable
# parts, IDE devices, video monitors), the run driver, and the tests' MIF
# checker (<part>_fuzz.cpp).
foreach(part desktop driver mifcheck)
  hvx_fuzzer(collect_${part}_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}_fuzz.cpp LIBS collect_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/collect_${part}_fuzz)
endforeach()
if(TARGET collect_mifcheck_fuzz)
  target_sources(collect_mifcheck_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/kit/mifcheck.cpp)
  target_include_directories(collect_mifcheck_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
