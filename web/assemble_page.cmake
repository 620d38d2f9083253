# Assembles the page's two forms from web/page/ and the linked core:
# - SITE_DIR: index.html, the style, the page's script, the service worker
#   (with the list of every file to keep and a cache name that changes with
#   them), the manifest and the icons, beside tesselin.js and tesselin.wasm;
# - SINGLE_FILE: index.html with the style, the core (SINGLE_JS, the wasm
#   inlined) and the page's script inlined, the icon as a data: address, and
#   neither manifest nor service worker, which a file:// page cannot use.
# With WORKBOOK on, the class list's workbook module joins both: its two
# files in the site (loaded by the page only when 下載 Excel is pressed, but
# kept by the service worker with the rest), its script (WORKBOOK_SINGLE_JS,
# the wasm inlined) in the single file; otherwise the button is left out.
# DATA lists the data files the page carries (scripts/web-build --data DIR):
# the site keeps them in data/, where the service worker keeps them too, and
# index.html lists them; the single file holds their bytes. The page offers
# them from the start, and says that they came with it.
# With GZIP and BROTLI (Debian's gzip and brotli), every file the site
# serves but its PNGs (compressed already) gets its precompressed copies
# beside it, file.gz (gzip -9, or with ZOPFLI Debian's zopfli, which writes
# the same format smaller) and
# file.br (brotli -q 11), for a static host to send as they are.
# The published tables' module (TABLES_JS in the site, TABLES_SINGLE_JS,
# the wasm inlined, in the single file) joins both as the workbook's does,
# and with CLASS_LIST on the class list's module (CLASS_LIST_JS,
# CLASS_LIST_SINGLE_JS) too.
# CORE_JS, WORKBOOK_JS, TABLES_JS and CLASS_LIST_JS are the site's modules as linked (the .wasm beside
# each); they are copied when SITE_DIR is not where they were linked.
# The page's scripts (page.js, class_list.js) come from SCRIPTS_DIR, as the
# build shortened them; the rest of the page from PAGE_DIR.
# Run with cmake -DPAGE_DIR=... -DSCRIPTS_DIR=... -DSITE_DIR=... -DSINGLE_FILE=... -DSINGLE_JS=...
# -DCORE_JS=... -DICONS=... -DVERSION=... -DCLASS_LIST=... -DWORKBOOK=...
# -DWORKBOOK_JS=... -DWORKBOOK_SINGLE_JS=... -DTABLES_JS=... -DTABLES_SINGLE_JS=...
# -DCLASS_LIST_JS=... -DCLASS_LIST_SINGLE_JS=...
# -DDATA=... -DGZIP=... -DBROTLI=... [-DZOPFLI=...]
# -DLICENCE=LICENSE -DNOTICES=packaging/THIRD-PARTY-NOTICES.txt
# -DLGPL=packaging/licenses/LGPL-2.1 -P assemble_page.cmake.
# The footer's 授權 lists what the page holds, with the licence texts, taken
# from those three files.

# Writes `content` to `path` through a temporary file renamed into place.
function(write_whole path content)
  file(WRITE "${path}.part" "${content}")
  file(RENAME "${path}.part" "${path}")
endfunction()

file(MAKE_DIRECTORY "${SITE_DIR}")
set(site_files index.html tesselin.css page.js tesselin.js tesselin.wasm manifest.webmanifest
               tesselin-tables.js tesselin-tables.wasm)
# A module linked elsewhere, with its .wasm, copied into the site.
function(copy_module script)
  get_filename_component(folder "${script}" DIRECTORY)
  get_filename_component(stem "${script}" NAME_WE)
  if(NOT folder STREQUAL SITE_DIR)
    foreach(name "${stem}.js" "${stem}.wasm")
      file(COPY_FILE "${folder}/${name}" "${SITE_DIR}/${name}" ONLY_IF_DIFFERENT)
    endforeach()
  endif()
endfunction()
copy_module("${CORE_JS}")
copy_module("${TABLES_JS}")
if(CLASS_LIST)
  copy_module("${CLASS_LIST_JS}")
endif()
if(WORKBOOK)
  copy_module("${WORKBOOK_JS}")
endif()

# The carried data files: data/ holds them and nothing else.
file(REMOVE_RECURSE "${SITE_DIR}/data")
set(carried_site "")
set(carried_single "")
foreach(data_file IN LISTS DATA)
  get_filename_component(name "${data_file}" NAME)
  # The name goes into JSON, HTML and the service worker's list as it is.
  string(REGEX MATCH "[\"'<>&\\\n\r\t]" unsafe "${name}")
  if(NOT unsafe STREQUAL "")
    message(FATAL_ERROR "${data_file}: a carried data file's name cannot hold \" ' < > & \\ or a line break")
  endif()
  file(MAKE_DIRECTORY "${SITE_DIR}/data")
  file(COPY_FILE "${data_file}" "${SITE_DIR}/data/${name}")
  list(APPEND site_files "data/${name}")
  file(READ "${data_file}" hex HEX)
  if(NOT carried_site STREQUAL "")
    string(APPEND carried_site ",")
    string(APPEND carried_single ",")
  endif()
  string(APPEND carried_site "\n{\"name\":\"${name}\",\"href\":\"data/${name}\"}")
  string(APPEND carried_single "\n{\"name\":\"${name}\",\"hex\":\"${hex}\"}")
endforeach()
# The list the page reads them from: their names and addresses in the site,
# their bytes (in hexadecimal) in the single file.
set(carried_list_site "")
set(carried_list_single "")
if(NOT DATA STREQUAL "")
  set(carried_list_site "<script type=\"application/json\" id=\"carried-data\">[${carried_site}\n]</script>\n")
  set(carried_list_single "<script type=\"application/json\" id=\"carried-data\">[${carried_single}\n]</script>\n")
endif()
foreach(name tesselin.css manifest.webmanifest)
  file(COPY_FILE "${PAGE_DIR}/${name}" "${SITE_DIR}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${SCRIPTS_DIR}/page.js" "${SITE_DIR}/page.js" ONLY_IF_DIFFERENT)
foreach(icon IN LISTS ICONS)
  get_filename_component(name "${icon}" NAME)
  file(COPY_FILE "${icon}" "${SITE_DIR}/${name}" ONLY_IF_DIFFERENT)
  list(APPEND site_files "${name}")
endforeach()

file(READ "${PAGE_DIR}/index.html" page)

# Text made safe to put between HTML tags.
function(html_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(READ "${NOTICES}" notices)
set(rule "========================================================================")
# The entry of the notices whose first line starts with `start`, to its
# blank line.
function(notice_entry start out)
  string(FIND "${notices}" "\n${start}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${NOTICES} has no entry ${start}")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${notices}" ${at} -1 entry)
  string(FIND "${entry}" "\n\n" end)
  string(SUBSTRING "${entry}" 0 ${end} entry)
  html_escape("${entry}" entry)
  set(${out} "<pre>${entry}</pre>\n" PARENT_SCOPE)
endfunction()
# The licence text under the notices' heading `heading`, to the next one.
function(notice_text heading out)
  string(FIND "${notices}" "${rule}\n${heading}\n${rule}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${NOTICES} has no licence ${heading}")
  endif()
  string(LENGTH "${rule}\n${heading}\n${rule}\n" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${notices}" ${at} -1 text)
  string(FIND "${text}" "\n${rule}\n" end)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(STRIP "${text}" text)
  html_escape("${text}" text)
  set(${out} "<h3>${heading}</h3>\n<pre>${text}</pre>\n" PARENT_SCOPE)
endfunction()
file(READ "${LICENCE}" tesselin_licence)
html_escape("${tesselin_licence}" tesselin_licence)
file(READ "${LGPL}" lgpl)
html_escape("${lgpl}" lgpl)
set(licences "<pre>Tesselin\n  Licence: MIT, below.\n  Source: Tesselin's source package.</pre>\n")
notice_entry("libcsv" entry)
string(APPEND licences "${entry}")
notice_entry("fast_float" entry)
string(APPEND licences "${entry}")
notice_entry("double-conversion" entry)
string(APPEND licences "${entry}")
if(WORKBOOK)
  foreach(name libxlsxwriter minizip zlib)
    notice_entry("${name} (" entry)
    string(APPEND licences "${entry}")
  endforeach()
endif()
string(APPEND licences "<h3>Tesselin: MIT</h3>\n<pre>${tesselin_licence}</pre>\n")
notice_text("MIT (nlohmann/json, fast_float)" text)
string(APPEND licences "${text}")
notice_text("BSD-3-Clause (double-conversion)" text)
string(APPEND licences "${text}")
if(WORKBOOK)
  notice_text("BSD-2-Clause (libxlsxwriter)" text)
  string(APPEND licences "${text}")
  notice_text("Zlib (zlib, minizip)" text)
  string(APPEND licences "${text}")
endif()
string(APPEND licences "<h3>LGPL-2.1 (libcsv)</h3>\n<pre>${lgpl}</pre>\n")
# The single file holds the licence texts; the site keeps them in
# licences.html, a page of their own, which the footer links to and the
# page's script puts in place when 授權 is first opened, so that the first
# visit need not load them.
string(CONCAT licence_page "<!DOCTYPE html>\n<html lang=\"zh-Hant-TW\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>Tesselin 授權</title>\n<style>pre { white-space: pre-wrap; overflow-wrap: anywhere; }</style>\n</head>\n<body>\n${licences}</body>\n</html>\n")
write_whole("${SITE_DIR}/licences.html" "${licence_page}")
list(APPEND site_files licences.html)
# The class list (class_list.html and class_list.js) joins the page when
# CLASS_LIST is on (TESSELIN_WEB_CLASS_LIST, on by default); otherwise it is
# left out.
if(CLASS_LIST)
  file(READ "${PAGE_DIR}/class_list.html" class_section)
  if(WORKBOOK)
    string(REGEX REPLACE "<!--/?workbook-->" "" class_section "${class_section}")
    string(REGEX REPLACE "<!--csv-text-->[^<]*<!--/csv-text-->" "" class_section "${class_section}")
    string(REGEX REPLACE "<!--/?workbook-text-->" "" class_section "${class_section}")
    list(APPEND site_files tesselin-workbook.js tesselin-workbook.wasm)
  else()
    string(REGEX REPLACE "[ ]*<!--workbook-->.*<!--/workbook-->\n" "" class_section "${class_section}")
    string(REGEX REPLACE "<!--workbook-text-->[^<]*<!--/workbook-text-->" "" class_section "${class_section}")
    string(REGEX REPLACE "<!--/?csv-text-->" "" class_section "${class_section}")
  endif()
  string(REPLACE "  <!--class-list-->\n" "${class_section}" page "${page}")
  string(REPLACE "<script defer src=\"page.js\"></script>\n"
                 "<script defer src=\"page.js\"></script>\n<script defer src=\"class_list.js\"></script>\n"
                 page "${page}")
  file(COPY_FILE "${SCRIPTS_DIR}/class_list.js" "${SITE_DIR}/class_list.js" ONLY_IF_DIFFERENT)
  list(APPEND site_files class_list.js tesselin-class-list.js tesselin-class-list.wasm)
else()
  string(REPLACE "  <!--class-list-->\n" "" page "${page}")
endif()
# What only the single file says (between <!--single-file--> and
# <!--/single-file-->): left out of the site, kept without its marks in the
# single file.
set(site_page "${page}")
string(REPLACE "<!--licence-texts-->" "<p id=\"licence-texts\"><a href=\"licences.html\">各授權的全文</a></p>" site_page
               "${site_page}")
string(REPLACE "<!--licence-texts-->" "${licences}" page "${page}")
string(REGEX REPLACE "<!--single-file-->[^<]*<p[^<]*</p>\n<!--/single-file-->" "" site_page "${site_page}")
string(REGEX REPLACE "<!--/?single-file-->" "" page "${page}")
string(REPLACE "<!--inline-scripts-->\n" "${carried_list_site}" site_page "${site_page}")
write_whole("${SITE_DIR}/index.html" "${site_page}")

# The cache name: the version and a digest of every file the site serves.
set(digest_input "")
foreach(name IN LISTS site_files)
  file(SHA256 "${SITE_DIR}/${name}" file_digest)
  string(APPEND digest_input "${name} ${file_digest}\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 16 digest)
set(file_list "'./'")
foreach(name IN LISTS site_files)
  string(APPEND file_list ", '${name}'")
endforeach()
file(READ "${PAGE_DIR}/sw.js" worker)
string(REPLACE "@CACHE_KEY@" "${VERSION}-${digest}" worker "${worker}")
string(REPLACE "'@FILES@'" "${file_list}" worker "${worker}")
write_whole("${SITE_DIR}/sw.js" "${worker}")

# The precompressed copies, each written to a temporary file renamed into
# place; none is left from a build without them.
foreach(name IN LISTS site_files ITEMS sw.js)
  foreach(suffix gz br)
    file(REMOVE "${SITE_DIR}/${name}.${suffix}" "${SITE_DIR}/${name}.${suffix}.part")
  endforeach()
  if(GZIP AND BROTLI AND NOT name MATCHES "\\.png$")
    if(ZOPFLI)
      execute_process(COMMAND "${ZOPFLI}" -c "${SITE_DIR}/${name}" OUTPUT_FILE "${SITE_DIR}/${name}.gz.part"
                      RESULT_VARIABLE gzip_result)
    else()
      execute_process(COMMAND "${GZIP}" -9 -n -c "${SITE_DIR}/${name}" OUTPUT_FILE "${SITE_DIR}/${name}.gz.part"
                      RESULT_VARIABLE gzip_result)
    endif()
    execute_process(COMMAND "${BROTLI}" -q 11 -c "${SITE_DIR}/${name}" OUTPUT_FILE "${SITE_DIR}/${name}.br.part"
                    RESULT_VARIABLE brotli_result)
    if(NOT gzip_result EQUAL 0 OR NOT brotli_result EQUAL 0)
      message(FATAL_ERROR "${name}: gzip or brotli failed (${gzip_result}, ${brotli_result})")
    endif()
    file(RENAME "${SITE_DIR}/${name}.gz.part" "${SITE_DIR}/${name}.gz")
    file(RENAME "${SITE_DIR}/${name}.br.part" "${SITE_DIR}/${name}.br")
  endif()
endforeach()

# The single file.
file(READ "${PAGE_DIR}/tesselin.css" style)
file(READ "${SINGLE_JS}" core_script)
file(READ "${SCRIPTS_DIR}/page.js" page_script)
if(CLASS_LIST)
  file(READ "${SCRIPTS_DIR}/class_list.js" class_script)
  string(APPEND page_script "${class_script}")
endif()
set(workbook_script "")
if(WORKBOOK)
  file(READ "${WORKBOOK_SINGLE_JS}" workbook_script)
endif()
file(READ "${TABLES_SINGLE_JS}" tables_script)
set(class_list_module_script "")
if(CLASS_LIST)
  file(READ "${CLASS_LIST_SINGLE_JS}" class_list_module_script)
endif()
foreach(script core_script page_script workbook_script tables_script class_list_module_script)
  string(TOLOWER "${${script}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot be inlined")
  endif()
endforeach()
list(FILTER ICONS INCLUDE REGEX "\\.svg$")
file(READ "${ICONS}" icon)
string(REPLACE "%" "%25" icon "${icon}")
string(REPLACE "#" "%23" icon "${icon}")
string(REPLACE "\"" "'" icon "${icon}")
string(REPLACE "<" "%3C" icon "${icon}")
string(REPLACE ">" "%3E" icon "${icon}")
string(REPLACE "\n" " " icon "${icon}")
set(single "${page}")
string(REPLACE "<link rel=\"icon\" href=\"tesselin.svg\" type=\"image/svg+xml\">"
               "<link rel=\"icon\" href=\"data:image/svg+xml,${icon}\" type=\"image/svg+xml\">"
               single "${single}")
string(REPLACE "<link rel=\"apple-touch-icon\" href=\"tesselin-256.png\">\n" "" single "${single}")
string(REPLACE "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "" single "${single}")
string(REPLACE "<link rel=\"stylesheet\" href=\"tesselin.css\">" "<style>\n${style}</style>" single
               "${single}")
# The scripts run at the end of the body, where the page above them is
# there already, and the wasm needs no fetching.
string(REGEX REPLACE "<script>\n// The core's WebAssembly, asked for[^<]*</script>\n" "" single "${single}")
string(FIND "${single}" "'tesselin.wasm'" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the single file still asks for the core's wasm")
endif()
string(REPLACE "<script defer src=\"tesselin.js\"></script>\n" "" single "${single}")
string(REPLACE "<script defer src=\"page.js\"></script>\n" "" single "${single}")
string(REPLACE "<script defer src=\"class_list.js\"></script>\n" "" single "${single}")
set(inline_scripts "<script>\n${core_script}\n</script>\n")
if(CLASS_LIST)
  string(APPEND inline_scripts "<script>\n${class_list_module_script}\n</script>\n")
endif()
if(WORKBOOK)
  string(APPEND inline_scripts "<script>\n${workbook_script}\n</script>\n")
endif()
string(APPEND inline_scripts "<script>\n${tables_script}\n</script>\n")
string(APPEND inline_scripts "<script>\n${page_script}</script>")
string(REPLACE "<!--inline-scripts-->" "${carried_list_single}${inline_scripts}" single "${single}")
foreach(left tesselin.css tesselin.js page.js class_list.js tesselin.wasm manifest.webmanifest
             tesselin-workbook.js tesselin-workbook.wasm tesselin-tables.js tesselin-tables.wasm
             tesselin-class-list.js tesselin-class-list.wasm)
  string(FIND "${single}" "\"${left}\"" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the single file still names ${left}")
  endif()
endforeach()
write_whole("${SINGLE_FILE}" "${single}")
