# Makes the manual's HTML page: cmake -DCMARK=... -DSOURCE=manual.md -DTEMPLATE=page.html.in
# -DOUTPUT=index.html -DVERSION=x.y.z -P BuildManual.cmake
#
# cmark-gfm renders the Markdown (with GitHub's tables); a heading written "## Title {#name}" gets the id
# "name", so the table of contents and the cross references can link to it. The table of contents is made
# here from the second-level headings, in their order, where the page has "<nav class="toc"></nav>": no
# section can be left out of it, and one without an id fails the build.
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
if(NOT body MATCHES "<nav class=\"toc\"></nav>")
    message(FATAL_ERROR "${SOURCE} has no <nav class=\"toc\"></nav> for the table of contents")
endif()
string(REGEX MATCHALL "<h2[^>]*>[^\n]*</h2>" _sections "${body}")
set(_toc "")
foreach(_section IN LISTS _sections)
    if(NOT _section MATCHES "^<h2 id=\"([^\"]+)\">(.*)</h2>$")
        message(FATAL_ERROR "a section without an id, which the table of contents cannot link to: ${_section}")
    endif()
    string(APPEND _toc "<li><a href=\"#${CMAKE_MATCH_1}\">${CMAKE_MATCH_2}</a></li>\n")
endforeach()
string(REPLACE "<nav class=\"toc\"></nav>" "<nav class=\"toc\">\n<p><strong>目次</strong></p>\n<ol>\n${_toc}</ol>\n</nav>"
    body "${body}")
string(REGEX MATCH "<h1[^>]*>([^<]*)</h1>" _ "${body}")
set(TITLE "${CMAKE_MATCH_1}")
set(BODY "${body}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
