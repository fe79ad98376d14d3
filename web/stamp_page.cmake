# Writes the page (index.html) with the sizes of what its first frame waits for, the game's code
# and its first data package, so that its loading bar counts both from the first byte (a
# compressed answer tells no size the page could count against).
#   cmake -DAPP=<the page's folder> -DIN=<index.html> -DSTEM=<the game's name> -P stamp_page.cmake
foreach(kind wasm data)
  set(file "${APP}/${STEM}.${kind}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file}: a file of the page is missing")
  endif()
  file(SIZE "${file}" bytes_${kind})
endforeach()
set(TW_WEB_BYTES "wasm:${bytes_wasm} data:${bytes_data}")
configure_file("${IN}" "${APP}/index.html" @ONLY)
