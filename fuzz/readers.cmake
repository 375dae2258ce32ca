# Fuzz targets for the readers of what the service and the system hand the program: every reply reader
# over one document, the XML cursor, the cookie parser and store, the hosts file, the page-address matcher
# and the URL and code-page decoders.
foreach(target servicereaders markupstl cookies hostsfile pageaddress decoders)
    orvo_add_fuzzer(fuzz_${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp LIBS orvocore)
endforeach()
