# agt_wine_test(<name> SOURCES ... [OS <personality>...] [LIBS ...]
#               [DEPENDS <target>...] [INCLUDES <dir>...] [LABELS ...]
#               [ALSO_LOCK <lock>...])
# One Wine test executable per OS personality (nt40 and win98 unless OS
# names them), registered as <name>_<os>. They all run under the agtsetup
# lock (and ALSO_LOCK: the collector's tests stage keys of the same
# prefix), built after the DEPENDS targets. Each links the era check
# (tests/eracheck): the library is put under it after every load.
include_guard(GLOBAL)

function(agt_wine_test name)
  if(NOT (HVX_WIN32 AND HVX_TESTS))
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;OS;LIBS;DEPENDS;INCLUDES;LABELS;ALSO_LOCK" ${ARGN})
  if(NOT A_OS)
    set(A_OS nt40 win98)
  endif()
  foreach(os ${A_OS})
    set(test ${name}_${os})
    hvx_gtest(${test} SOURCES ${A_SOURCES} LIBS ${A_LIBS} hvx_eracheck_gtest OS ${os} LOCK agtsetup
              LABELS ${A_LABELS})
    if(A_ALSO_LOCK)
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "agtsetup;${A_ALSO_LOCK}")
    endif()
    if(A_INCLUDES)
      target_include_directories(${test} PRIVATE ${A_INCLUDES})
    endif()
    if(A_DEPENDS)
      add_dependencies(${test} ${A_DEPENDS})
    endif()
  endforeach()
endfunction()
