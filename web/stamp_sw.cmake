# Writes the service worker for the page's files as built: its version is a hash of all of
# them, so a new build (new code, new data, a new page) gets a new cache and the old one goes.
#   cmake -DAPP=<the page's folder> -DIN=<sw.js.in> -DFILES="a;b;..." -P stamp_sw.cmake
set(hashes "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 "${APP}/${file}" hash)
  string(APPEND hashes "${file}:${hash};")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TW_WEB_VERSION)
set(TW_WEB_FILES "${quoted}")
configure_file("${IN}" "${APP}/sw.js" @ONLY)
