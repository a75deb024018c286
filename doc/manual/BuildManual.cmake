# Makes the manual's HTML page: cmake -DCMARK=... -DSOURCE=manual.md -DTEMPLATE=page.html.in
# -DOUTPUT=index.html -DVERSION=x.y.z -P BuildManual.cmake
#
# cmark-gfm renders the Markdown (with GitHub's tables); a heading written "## Title {#name}" gets the id
# "name", so the table of contents and the cross references can link to it.
execute_process(COMMAND ${CMARK} --extension table --unsafe ${SOURCE}
    OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmark-gfm failed on ${SOURCE}")
endif()
string(REGEX REPLACE "<h([1-6])>([^\n]*) {#([A-Za-z0-9_-]+)}</h[1-6]>" "<h\\1 id=\"\\3\">\\2</h\\1>" body "${body}")
if(body MATCHES "{#")
    string(REGEX MATCH "[^\n]*{#[^\n]*" line "${body}")
    message(FATAL_ERROR "an id in a place other than the end of a heading: ${line}")
endif()
string(REGEX MATCH "<h1[^>]*>([^<]*)</h1>" _ "${body}")
set(TITLE "${CMAKE_MATCH_1}")
set(BODY "${body}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
