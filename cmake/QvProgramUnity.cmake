# The program's libraries compile their sources in batches of QV_PROGRAM_UNITY files, one
# translation unit a batch (CMake's unity build): most of a source's compile is parsing the
# headers it includes, which a batch parses once.  Sources whose file-local names clash with a
# neighbour's in a batch compile alone (QV_PROGRAM_UNITY_ALONE, paths from the project root).

set(QV_PROGRAM_UNITY 8 CACHE STRING "Program sources compiled together in one translation unit (0: each alone)")

set(QV_PROGRAM_UNITY_ALONE
  view/stroke_joining.cpp
  app/registered_commands.cpp
  scripting/script_pictures.cpp
  scripting/script_functions.cpp
  ui/panels/layer_ctrls.cpp
  ui/widgets/controls/control_panels.cpp
  tools/polyline_tool.cpp
  document/pic_floating.cpp
  view/sub_views.cpp
  view/qv2/renderer.cpp
  ui/legacy/tool_panels.cpp
  ui/legacy/ruler_list.cpp
  ui/legacy/layer_ctrls.cpp
  ui/legacy/hsv_square.cpp
  ui/legacy/channel_ctrls.cpp
  tools/view_navigation.cpp
  tools/trace_tool.cpp
  tools/tool_families.cpp
  tools/stroke_pull.cpp
  tools/snap_polyline.cpp
  tools/curve_command.cpp
  toolkit/sgui/slider.cpp
  geometry/mask_ops.cpp
  formats/psd_writer.cpp
  document/pic_layer_pixels.cpp
  document/pic_display.cpp
)
list(TRANSFORM QV_PROGRAM_UNITY_ALONE PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)

# Unity batches of <size> sources for <target>, the program's and the tests' alike.
function(qv_unity_batches target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  # A batch includes the sources, so GCC takes a type in an unnamed namespace (a test's fixture,
  # a member's type) for one in a header and warns about everything built on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Unity batches for the targets of a subsystem whose sources are <sources>; call from the
# subsystem's folder (source properties belong to a folder).
function(qv_program_unity sources)
  if(NOT QV_PROGRAM_UNITY GREATER 1)
    return()
  endif()
  foreach(s IN LISTS sources)
    if(NOT s)
      continue()
    endif()
    get_filename_component(real ${s} REALPATH)
    foreach(f IN LISTS QV_PROGRAM_UNITY_ALONE)
      get_filename_component(listed ${f} REALPATH)
      if(real STREQUAL listed)
        set_source_files_properties(${s} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        qv_unity_batches(${t} ${QV_PROGRAM_UNITY})
      endif()
    endif()
  endforeach()
endfunction()
