# Programs of this tree that the build itself runs on the build machine (orvane-gen draws the help
# pictures, orvane-settings writes the help page's tables and the Wine tests' defaults).
#   orvane_native_tool(NAME PATH_VAR DEPENDS_VAR)  where NAME is, and what a custom command that
#                                                 runs it must depend on
# Native builds use their own targets. Cross builds use the ones in ORVANE_NATIVE_TOOLS, or else
# build them from this tree for the build machine (host-tools/ in the build tree).
set(ORVANE_NATIVE_TOOLS "" CACHE PATH "Folder holding a native orvane-gen and orvane-settings (cross builds)")
set(ORVANE_NATIVE_TOOL_NAMES orvane-gen orvane-settings)
set(ORVANE_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)

if(CMAKE_CROSSCOMPILING AND NOT ORVANE_NATIVE_TOOLS)
  include(ExternalProject)
  set(host_tool_files)
  foreach(tool ${ORVANE_NATIVE_TOOL_NAMES})
    list(APPEND host_tool_files ${ORVANE_HOST_TOOLS_DIR}/tools/${tool})
  endforeach()
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${ORVANE_HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF -DORVANE_HELP=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${ORVANE_HOST_TOOLS_DIR} --target ${ORVANE_NATIVE_TOOL_NAMES}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_tool_files})
endif()

function(orvane_native_tool name path_var depends_var)
  if(NOT name IN_LIST ORVANE_NATIVE_TOOL_NAMES)
    message(FATAL_ERROR "${name} is not one of the native tools: ${ORVANE_NATIVE_TOOL_NAMES}")
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    set(${path_var} $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${depends_var} ${name} PARENT_SCOPE)
  elseif(ORVANE_NATIVE_TOOLS)
    set(${path_var} ${ORVANE_NATIVE_TOOLS}/${name} PARENT_SCOPE)
    set(${depends_var} ${ORVANE_NATIVE_TOOLS}/${name} PARENT_SCOPE)
  else()
    set(${path_var} ${ORVANE_HOST_TOOLS_DIR}/tools/${name} PARENT_SCOPE)
    set(${depends_var} host_tools ${ORVANE_HOST_TOOLS_DIR}/tools/${name} PARENT_SCOPE)
  endif()
endfunction()
