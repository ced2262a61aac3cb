# The unit tests of the modules that run threads of their own, built in the
# ThreadSanitizer tree (scripts/build tsan) and labelled "tsan" there. Only
# these are built in that tree: instrumenting every test would cost the test
# command more time than it has.
set(crv_tsan_tests
  app_tests                 # the manager and its tasks across the UI thread
  crv_cef_unit_tests        # the registry and the layers
  logging_tests             # the log queues and their writer
  logging_process_tests
  config_tests              # the save pipeline's thread
  config_process_tests
  linux_tests               # single instance's listener thread
  cef_chromium_unit_tests   # the engine's DevTools connection and its reader
  mpv_rules_tests)          # the coordinator
set(crv_tsan_suppressions ${CMAKE_CURRENT_LIST_DIR}/suppressions.txt)
