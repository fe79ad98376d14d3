# Which folders a target may include from. Each target gets its own folder of links in the build
# tree, one per folder it may use, and that folder is its include path: a file naming a header of
# any other folder ("platform/sdl/sound/audio.hpp" in a stage) does not build. The repository root is
# on no target's include path.
#
#   tw_include_roots(TARGET PRIVATE|PUBLIC|INTERFACE FOLDER...)   FOLDER as "flow", "platform/sdl"
function(tw_include_roots target scope)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "tw_include_roots(${target}): no folder ${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The game's folders, lowest first; each may include the engine and the folders before it that
# it names. One object library per folder, so that every behaviour's registration reaches the
# executables (a static archive would drop files nothing refers to by name).
#   chain       the scene table: every scene index by name and where it leads
#   behaviours  drag behaviours, feedback and motion effects
#   ads         the ad controller, the native panel, the simulated networks
#   flow        run state, loading scene, main menu, end scene, game settings
#   stages      one file per repair stage, and the stage kit
set(TW_GAME_LAYERS chain behaviours ads flow stages)
set(TW_LAYER_USES_chain chain)
set(TW_LAYER_USES_behaviours chain behaviours)
set(TW_LAYER_USES_ads ads)
set(TW_LAYER_USES_flow chain behaviours ads flow)
set(TW_LAYER_USES_stages chain behaviours ads flow stages)
# The front ends know the engine and each other, no game folder.
set(TW_LAYER_USES_platform/headless platform/headless platform/archive)
set(TW_LAYER_USES_platform/sdl platform/sdl platform/headless platform/archive)
# The SDL front end's rooms, lowest first; each may include the rooms it names and the other
# front ends. Every room has a header named after it that says what it offers.
#   sound        the device, the mixer and its limiter, the decoders
#   art          SVG rasters and the cache that makes them off the frame, their tile masks, the
#                scene's art and its memory budget, text rasters
#   overlay      what is drawn over the scene: the banner, the ad card, the turn picture, text fit
#   draw         a frame's draws: placement, particles, the draw list and its counts
#   diagnostics  frame times and the page's report
#   window       the window, its lifecycle and input, the engine's platform services, screenshots
set(TW_SDL_ROOMS sound art overlay draw diagnostics window)
# Their object libraries (platform/sdl/CMakeLists.txt), which the window's module links.
list(TRANSFORM TW_SDL_ROOMS PREPEND tw_sdl_ OUTPUT_VARIABLE TW_SDL_OBJECTS)
set(TW_SDL_SIDE platform/headless platform/archive)
set(TW_LAYER_USES_platform/sdl/sound platform/sdl/sound ${TW_SDL_SIDE})
set(TW_LAYER_USES_platform/sdl/art platform/sdl/art ${TW_SDL_SIDE})
set(TW_LAYER_USES_platform/sdl/overlay platform/sdl/art platform/sdl/overlay ${TW_SDL_SIDE})
set(TW_LAYER_USES_platform/sdl/draw platform/sdl/art platform/sdl/overlay platform/sdl/draw
    ${TW_SDL_SIDE})
set(TW_LAYER_USES_platform/sdl/diagnostics platform/sdl/art platform/sdl/overlay
    platform/sdl/diagnostics ${TW_SDL_SIDE})
set(TW_LAYER_USES_platform/sdl/window platform/sdl ${TW_SDL_SIDE})

function(tw_game_layers)
  add_library(tw_game INTERFACE)
  foreach(layer IN LISTS TW_GAME_LAYERS)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
    add_library(tw_${layer} OBJECT ${sources})
    tw_include_roots(tw_${layer} PRIVATE ${TW_LAYER_USES_${layer}})
    target_link_libraries(tw_${layer} PUBLIC tw_engine PRIVATE tw_warnings)
    target_sources(tw_game INTERFACE $<TARGET_OBJECTS:tw_${layer}>)
  endforeach()
  target_link_libraries(tw_game INTERFACE tw_engine)
endfunction()
