# One static library per subsystem folder and edition.
#
#   qv_subsystem(NAME foundation DEPS <lower subsystems> LIBS <external targets>)
#
# builds qv_<name>_color (4-byte pixels B, G, R, A) and qv_<name>_gray (2-byte pixels grey, A)
# from the .cpp files of the calling folder.  DEPS name lower subsystems without edition; the
# matching edition of each is linked.  QV_GRAY tells the sources which edition they build.

set(QV_EDITIONS color gray)
set_property(GLOBAL PROPERTY QV_SUBSYSTEMS "")

function(qv_edition_defs target edition)
  if(edition STREQUAL "gray")
    target_compile_definitions(${target} PUBLIC QV_GRAY=1)
  else()
    target_compile_definitions(${target} PUBLIC QV_GRAY=0)
  endif()
endfunction()

function(qv_subsystem)
  cmake_parse_arguments(QS "" "NAME" "DEPS;LIBS;SOURCES" ${ARGN})
  if(QS_SOURCES)
    set(srcs ${QS_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(ed IN LISTS QV_EDITIONS)
    set(t qv_${QS_NAME}_${ed})
    if(srcs)
      add_library(${t} STATIC ${srcs})
      set(scope PUBLIC)
    else()
      # A folder whose first sources have not been written yet.
      add_library(${t} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${t} ${scope} ${PROJECT_SOURCE_DIR})
    if(ed STREQUAL "gray")
      target_compile_definitions(${t} ${scope} QV_GRAY=1)
    else()
      target_compile_definitions(${t} ${scope} QV_GRAY=0)
    endif()
    target_link_libraries(${t} ${scope} qv_platform ${QS_LIBS})
    foreach(d IN LISTS QS_DEPS)
      target_link_libraries(${t} ${scope} qv_${d}_${ed})
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_SUBSYSTEMS ${QS_NAME})
endfunction()
