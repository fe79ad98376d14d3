# Writes the service worker for the page's files as built: each file with its SHA-256, which the
# worker checks every copy it keeps against, and a version that is a hash of all of them, so a
# new build (new code, new data, a new page) gets a new cache and the old one goes.
#   cmake -DAPP=<the page's folder> -DIN=<sw.js.in> -DFILES="a;b;..." [-DMORE_FILES=<list>]
#         -P stamp_sw.cmake
# MORE_FILES names a file that lists more of them, one a line (the later package's hashed names,
# which web/seal_later.py chooses).
set(files ${FILES})
if(DEFINED MORE_FILES)
  if(NOT EXISTS "${MORE_FILES}")
    message(FATAL_ERROR "${MORE_FILES}: no such list of the page's files")
  endif()
  file(STRINGS "${MORE_FILES}" more)
  list(APPEND files ${more})
endif()
set(hashes "")
set(entries "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${APP}/${file}")
    message(FATAL_ERROR "${APP}/${file}: a file of the page is missing")
  endif()
  file(SHA256 "${APP}/${file}" hash)
  string(APPEND hashes "${file}:${hash};")
  string(APPEND entries "\n  ['${file}', '${hash}'],")
  # The page itself is asked for as its folder too.
  if(file STREQUAL "index.html")
    string(APPEND entries "\n  ['./', '${hash}'],")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TW_WEB_VERSION)
set(TW_WEB_FILES "${entries}\n")
configure_file("${IN}" "${APP}/sw.js" @ONLY)
