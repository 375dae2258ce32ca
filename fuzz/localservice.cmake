# Fuzz targets for the local service: its form decoding, its routes over an in-memory store and its
# notification lines. Seeds: fuzz/seeds/<target>/ (run-fuzzers copies them into the corpus).
orvo_add_fuzzer(fuzz_svc_formdata SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_svc_formdata.cpp LIBS orvoservice_core)
orvo_add_fuzzer(fuzz_svc_routes SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_svc_routes.cpp LIBS orvoservice_core)
orvo_add_fuzzer(fuzz_svc_notifyline SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_svc_notifyline.cpp LIBS orvoservice_core)
