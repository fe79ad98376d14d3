# Which folders a target may include from. Each target gets its own folder of links in the build
# tree, one per folder it may use, and that folder is its include path: a file naming a header of
# any other folder ("platform/sdl/audio.hpp" in a stage) does not build. The repository root is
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
