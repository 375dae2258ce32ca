# Fuzz targets for the parsers of outside text: notification packets, the quick-entry reader, the repeat
# rule reader, the tool-tip records and the saved-password unprotect. Run them with fuzz/run-fuzzers.
orvo_add_fuzzer(fuzz_packet SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_packet.cpp LIBS orvocore)
orvo_add_fuzzer(fuzz_quickentry SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_quickentry.cpp LIBS orvocore)
orvo_add_fuzzer(fuzz_ruletext SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ruletext.cpp LIBS orvocore)
orvo_add_fuzzer(fuzz_tooltiprecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tooltiprecord.cpp LIBS orvocore)
orvo_add_fuzzer(fuzz_unprotect SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_unprotect.cpp LIBS orvocore)
