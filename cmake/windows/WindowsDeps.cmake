# What the Windows build takes from the build machine instead of a Windows
# SDK: the header-only libraries from Debian's /usr/include, each exposed on
# its own (the rest of /usr/include belongs to the build machine's C library
# and must stay out of sight of the cross compiler), and a delay-import
# library for the Vulkan loader made from vulkan-1.def.
set(LORVANE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${LORVANE_HOST_HEADERS})
foreach(entry vulkan vk_video glm nlohmann tiny_gltf.h)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "The Windows build needs /usr/include/${entry} (Debian: libvulkan-dev, "
      "libglm-dev, nlohmann-json3-dev, libtinygltf-dev; scripts/install-deps.sh installs them)")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${LORVANE_HOST_HEADERS}/${entry} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${LORVANE_HOST_HEADERS})

# Delayed: the loader is loaded at the first Vulkan call instead of before
# the program starts, so a PC without a Vulkan driver gets the program's own
# word about it (platform::vulkanLoaderAvailable) instead of the system's
# "vulkan-1.dll was not found". The helper the delay-import thunks call,
# __delayLoadHelper2, comes with MinGW-w64's runtime.
set(vulkan_def ${CMAKE_CURRENT_LIST_DIR}/vulkan-1.def)
set(vulkan_import ${CMAKE_BINARY_DIR}/libvulkan-1.delay.a)
add_custom_command(
  OUTPUT ${vulkan_import}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${vulkan_def} --dllname vulkan-1.dll --output-delaylib ${vulkan_import}
  DEPENDS ${vulkan_def}
  COMMENT "Vulkan loader import library"
  VERBATIM)
add_custom_target(lorvane_vulkan_import DEPENDS ${vulkan_import})

add_library(lorvane_vulkan_loader INTERFACE)
target_link_libraries(lorvane_vulkan_loader INTERFACE ${vulkan_import})
add_dependencies(lorvane_vulkan_loader lorvane_vulkan_import)
add_library(Vulkan::Vulkan ALIAS lorvane_vulkan_loader)

# The programs' manifest (per-monitor DPI awareness), icon and version
# information, compiled into the given target.
enable_language(RC)
set(LORVANE_MANIFEST ${CMAKE_BINARY_DIR}/lorvane.manifest)
set(LORVANE_ICON ${CMAKE_CURRENT_LIST_DIR}/lorvane.ico)
set(LORVANE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(LORVANE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lorvane.manifest ${LORVANE_MANIFEST} @ONLY)
function(lorvane_windows_resources target description)
  set(LORVANE_DESCRIPTION "${description}")
  set(LORVANE_INTERNAL_NAME ${target})
  set(LORVANE_FILE_TYPE VFT_APP)
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/lorvane.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${LORVANE_MANIFEST} ${LORVANE_ICON})
endfunction()
