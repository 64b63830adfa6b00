# What the Windows build takes from the build machine instead of a Windows
# SDK: the header-only libraries from Debian's /usr/include, each exposed on
# its own (the rest of /usr/include belongs to the build machine's C library
# and must stay out of sight of the cross compiler), and an import library
# for the Vulkan loader made from vulkan-1.def.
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

set(vulkan_def ${CMAKE_CURRENT_LIST_DIR}/vulkan-1.def)
set(vulkan_import ${CMAKE_BINARY_DIR}/libvulkan-1.dll.a)
add_custom_command(
  OUTPUT ${vulkan_import}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${vulkan_def} --dllname vulkan-1.dll --output-lib ${vulkan_import}
  DEPENDS ${vulkan_def}
  COMMENT "Vulkan loader import library"
  VERBATIM)
add_custom_target(lorvane_vulkan_import DEPENDS ${vulkan_import})

add_library(lorvane_vulkan_loader INTERFACE)
target_link_libraries(lorvane_vulkan_loader INTERFACE ${vulkan_import})
add_dependencies(lorvane_vulkan_loader lorvane_vulkan_import)
add_library(Vulkan::Vulkan ALIAS lorvane_vulkan_loader)
