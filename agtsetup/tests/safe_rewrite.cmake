# AUTOEXEC.BAT and wininit.ini rewrites on a real file system that is full:
# safe_rewrite_fullfs.sh mounts a small tmpfs (as root; the test is skipped,
# with a message, where none can be mounted) and runs the Wine test in it,
# in both OS personalities.
if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    set(exe agtsetup_fullfs_${os}_test)
    add_executable(${exe} ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_fullfs_test.cpp)
    target_link_libraries(${exe} PRIVATE agtclean_objects GTest::gtest_main)
    hvx_script_test(agtsetup_fullfs_${os}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_fullfs.sh $<TARGET_FILE:${exe}>
      OS ${os} LOCK agtsetup LABELS agtsetup)
    set_tests_properties(agtsetup_fullfs_${os} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endif()
