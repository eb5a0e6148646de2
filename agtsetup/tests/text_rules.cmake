# Text rules of the clean-up (wininit.ini lines, folder values, the
# %SystemRoot% prefix, UTF-16 INI files) and the safe replacement of
# AUTOEXEC.BAT and wininit.ini with a failure at every file operation in
# turn (native with sanitizers, and under Wine in the win32 build).
hvx_gtest(agtsetup_text_rules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_rules_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/safe_rewrite_test.cpp
  LIBS agtsetup_core
  LABELS agtsetup)
