# The browser build (emscripten, the `web` preset): the same engine, game and scene files as the
# desktop game, with the libraries of tools/web-deps.sh linked from their archives by path (a
# plain -lSDL2_image would make emcc try to download its own port).

if(DEFINED ENV{TW_WEB_CACHE})
  set(tw_web_default "$ENV{TW_WEB_CACHE}/prefix")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(tw_web_default "$ENV{XDG_CACHE_HOME}/truck-workshop-web/prefix")
else()
  set(tw_web_default "$ENV{HOME}/.cache/truck-workshop-web/prefix")
endif()
set(TW_WEB_PREFIX "${tw_web_default}" CACHE PATH "The static prefix that tools/web-deps.sh builds")
if(NOT EXISTS "${TW_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${TW_WEB_PREFIX}/lib/libvorbisfile.a")
  message(FATAL_ERROR "${TW_WEB_PREFIX} does not hold the web libraries: run tools/web-deps.sh")
endif()
list(APPEND CMAKE_PREFIX_PATH "${TW_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${TW_WEB_PREFIX}")

# The page's size is its start-up: the code is built for size (and linked so), not for speed;
# the frames spend their time in the browser's GL and the libraries' rasterizer, not in our
# code. -Oz with link-time optimisation of our own code sends 16 KB less than -Os as Brotli.
set(TW_WEB_OPT "-Oz -flto" CACHE STRING "The browser build's optimisation flags, for compiling and linking")
separate_arguments(tw_web_opt UNIX_COMMAND "${TW_WEB_OPT}")
add_compile_options(${tw_web_opt})
add_link_options(${tw_web_opt})

# Exceptions are part of the engine's failure rule (a missing object ends a hook quietly);
# emscripten leaves them out unless asked.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# clang 14 finds the coroutine types under std::experimental and says so on every file, and it
# takes a sequence that starts a new run of itself (how loops are written) for endless recursion.
add_compile_options(-Wno-deprecated-experimental-coroutine)
target_compile_options(tw_warnings INTERFACE -Wno-infinite-recursion)

add_library(tw_web_sdl INTERFACE)
target_include_directories(tw_web_sdl SYSTEM INTERFACE "${TW_WEB_PREFIX}/include/SDL2"
                                                       "${TW_WEB_PREFIX}/include")
# Libraries after their users: the satellites first, then FreeType, then SDL2 itself.
target_link_libraries(tw_web_sdl INTERFACE
  "${TW_WEB_PREFIX}/lib/libSDL2_image.a" "${TW_WEB_PREFIX}/lib/libSDL2_ttf.a"
  "${TW_WEB_PREFIX}/lib/libfreetype.a" "${TW_WEB_PREFIX}/lib/libvorbisfile.a"
  "${TW_WEB_PREFIX}/lib/libvorbis.a" "${TW_WEB_PREFIX}/lib/libogg.a"
  "${TW_WEB_PREFIX}/lib/libSDL2.a")


# The page's files: truck-workshop.js, .wasm and .data (what the first scenes need, under /data,
# there before the first frame), truck-workshop-later-HASH.js and .data (the other scenes'
# pictures and sounds, fetched by the page after its first frame; web/split_data.py splits them,
# web/seal_later.py names them after their contents and writes what the page checks them by into
# the game's script), plus the page itself, copied beside them (the target's folder: call this
# from its CMakeLists). What is served is build/web/page: those files only, compressed too.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TW_WEB_FIRST_SCENES "0,1" CACHE STRING
    "The scenes whose data the page's first package holds: the menu and the loading scene")
function(tw_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(first "${CMAKE_CURRENT_BINARY_DIR}/data-first")
  set(later "${CMAKE_CURRENT_BINARY_DIR}/data-later")
  set(packed "${CMAKE_CURRENT_BINARY_DIR}/later-packed")
  set(sealed "${packed}/later-package.pre.js")
  file(MAKE_DIRECTORY "${packed}")
  file(GLOB_RECURSE data CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scenes/*"
       "${CMAKE_SOURCE_DIR}/assets/*")
  add_custom_command(OUTPUT "${first}/later.txt"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/web/split_data.py" "${CMAKE_SOURCE_DIR}"
            "${TW_WEB_FIRST_SCENES}" "${first}" "${later}"
    DEPENDS ${data} "${CMAKE_SOURCE_DIR}/web/split_data.py"
    COMMENT "Splitting the page's data in two packages" VERBATIM)
  add_custom_command(OUTPUT "${packed}/${target}-later.js" "${packed}/${target}-later.data"
    COMMAND Python3::Interpreter "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py"
            "${target}-later.data" "--preload" "${later}@/data" "--js-output=${target}-later.js"
    DEPENDS "${first}/later.txt"
    WORKING_DIRECTORY "${packed}" VERBATIM)
  # The hashed names are the step's own business (they change with the data); what it declares
  # is the script the link includes and the list the service worker is stamped from.
  add_custom_command(OUTPUT "${sealed}" "${packed}/names.txt"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/web/seal_later.py" "${packed}"
            "${CMAKE_CURRENT_BINARY_DIR}" "${target}" "${sealed}" "${packed}/names.txt"
    DEPENDS "${packed}/${target}-later.js" "${packed}/${target}-later.data"
            "${CMAKE_SOURCE_DIR}/web/seal_later.py"
    COMMENT "Naming the later package after its contents" VERBATIM)
  add_custom_target(${target}-data DEPENDS "${first}/later.txt" "${sealed}")
  add_dependencies(${target} ${target}-data)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    # What SDL2's own browser code calls into; from a file, where no make or shell
    # rewrites the dollar signs.
    "@${CMAKE_SOURCE_DIR}/web/sdl2-js.rsp"
    "SHELL:--preload-file ${first}@/data" "SHELL:--pre-js ${sealed}")
  # Relinking when the data changes: the packed file is made by the link.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data} "${sealed}")
  set(page_files)
  foreach(file web/manifest.webmanifest
               web/icons/icon-192.png web/icons/icon-512.png web/icons/icon-maskable-512.png)
    get_filename_component(name "${file}" NAME)
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    add_custom_command(OUTPUT "${copy}" DEPENDS "${CMAKE_SOURCE_DIR}/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${file}" "${copy}")
    list(APPEND page_files "${copy}")
  endforeach()
  add_custom_target(${target}-page ALL DEPENDS ${page_files})
  add_dependencies(${target} ${target}-page)
  # The service worker, stamped with the hash of every file it keeps, once they are all built
  # (a change of the page relinks, so that it is stamped again); the later package's names come
  # from the step that made them.
  # The page itself is written after the link, with the sizes of the code and data its bar
  # counts; then the worker; then the folder that is served gets the page's files, and nothing
  # else, each compressed beside itself (web/publish_page.py; tools/web.sh serves it).
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_files}
               "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/stamp_page.py"
               "${CMAKE_SOURCE_DIR}/web/page.js"
               "${CMAKE_SOURCE_DIR}/assets/art/loading_backdrop.svg"
               "${CMAKE_SOURCE_DIR}/assets/art/wheel.svg"
               "${CMAKE_SOURCE_DIR}/web/sw.js.in" "${CMAKE_SOURCE_DIR}/web/stamp_sw.cmake"
               "${CMAKE_SOURCE_DIR}/web/publish_page.py")
  set(offline index.html manifest.webmanifest icon-192.png icon-512.png
      icon-maskable-512.png ${target}.js ${target}.wasm ${target}.data)
  list(JOIN offline "\n" offline_lines)
  file(WRITE "${packed}/page-files.txt" "${offline_lines}\n")
  set(site "${CMAKE_BINARY_DIR}/page")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/stamp_page.py
            ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_BINARY_DIR} ${target}
            ${CMAKE_SOURCE_DIR}/assets/art
    COMMAND ${CMAKE_COMMAND} -DAPP=${CMAKE_CURRENT_BINARY_DIR} -DIN=${CMAKE_SOURCE_DIR}/web/sw.js.in
            "-DFILES=${offline}" "-DMORE_FILES=${packed}/names.txt"
            -P ${CMAKE_SOURCE_DIR}/web/stamp_sw.cmake
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/publish_page.py
            ${CMAKE_CURRENT_BINARY_DIR} ${site} ${packed}/page-files.txt ${packed}/names.txt
    VERBATIM)
endfunction()
