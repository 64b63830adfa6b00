# Builds the resolution-dependent libraries and the program for one
# SCREEN_WIDTH x SCREEN_HEIGHT. Everything that does not depend on the
# resolution (platform, GPU resources, shaders, synthesizer, audio) is built once.
#
# Sources come from the subdirectories:
#   TAVRO_ENGINE_SOURCES  tavroengine/ (engine, render passes, pipelines)
#   TAVRO_SCENE_SOURCES   scene/
#   LORVANE_DEMO_SOURCES  demo/ without the entry point
function(lorvane_add_variant W H)
  set(V ${W}x${H})

  add_library(tavro_engine_${V} STATIC ${TAVRO_ENGINE_SOURCES})
  add_library(tavro_scene_${V} STATIC ${TAVRO_SCENE_SOURCES})
  add_library(lorvane_demo_${V} STATIC ${LORVANE_DEMO_SOURCES})

  foreach(lib tavro_engine_${V} tavro_scene_${V} lorvane_demo_${V})
    target_compile_definitions(${lib} PUBLIC SCREEN_WIDTH=${W} SCREEN_HEIGHT=${H})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    lorvane_warnings(${lib})
  endforeach()

  # The program's version, as the project states it, for the Vulkan instance.
  target_compile_definitions(tavro_engine_${V} PRIVATE
    LORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    LORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    LORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH})

  # Layers point down only: the scene stands on the GPU resources, the
  # engine (passes, pipelines) on the scene.
  target_link_libraries(tavro_engine_${V} PUBLIC tavro_scene_${V} tavro_gpu tavro_platform tavro_shaders)
  target_link_libraries(tavro_scene_${V} PUBLIC tavro_gpu ${TAVRO_SCENE_LIBS})
  target_link_libraries(lorvane_demo_${V} PUBLIC tavro_engine_${V} tavro_scene_${V} lorvane_audio)

  add_executable(lorvane-${V} ${PROJECT_SOURCE_DIR}/demo/main.cpp)
  target_link_libraries(lorvane-${V} PRIVATE lorvane_demo_${V})
  lorvane_warnings(lorvane-${V})
  if(WIN32)
    set_target_properties(lorvane-${V} PROPERTIES WIN32_EXECUTABLE ON)
    lorvane_windows_resources(lorvane-${V} "Lorvane, a real-time audiovisual show (${W} x ${H})")
  endif()
endfunction()

# The project's own targets compile with its warning set; third-party code
# (tavro_third_party, GoogleTest, system headers) keeps its own. The ci
# preset turns the warnings into errors, so CI fails on a change that adds one.
option(LORVANE_WARNINGS_AS_ERRORS "Treat the project's warnings as errors" OFF)
function(lorvane_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  endif()
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${LORVANE_WARNINGS_AS_ERRORS})
endfunction()
