# The one-file page (cmake -P): kivo.html with kivo.js and the SINGLE_FILE program, whose
# .wasm is inside it, written into its <script> elements, so that it opens from a folder or
# a USB stick (file://), where a browser fetches nothing beside it.
#   -DHTML=kivo.html -DPAGE_JS=kivo.js -DCORE_JS=kivo-core-single.js -DOUT=kivo-offline.html
file(READ "${HTML}" page)
file(READ "${PAGE_JS}" page_js)
file(READ "${CORE_JS}" core_js)
# A script's text ends at the first "</script": none may be left inside.
foreach(js page_js core_js)
  string(REPLACE "</script" "<\\/script" ${js} "${${js}}")
endforeach()
string(FIND "${page}" "<script src=\"kivo.js\"></script>" at_page)
string(FIND "${page}" "<script src=\"kivo-core.js\"></script>" at_core)
if(at_page LESS 0 OR at_core LESS 0)
  message(FATAL_ERROR "${HTML} no longer loads kivo.js and kivo-core.js")
endif()
string(REPLACE "<script src=\"kivo.js\"></script>" "<script>\n${page_js}</script>" page "${page}")
string(REPLACE "<script src=\"kivo-core.js\"></script>" "<script>\n${core_js}</script>" page "${page}")
file(WRITE "${OUT}.new" "${page}")
file(RENAME "${OUT}.new" "${OUT}")
