# One static library per subsystem folder and edition, and one shared by both editions.
#
#   qv_subsystem(NAME foundation DEPS <lower subsystems> LIBS <external targets>
#                [COMMON <sources> | ALL_COMMON])
#
# builds qv_<name>_color (4-byte pixels B, G, R, A) and qv_<name>_gray (2-byte pixels grey, A)
# from the .cpp files of the calling folder.  DEPS name lower subsystems without edition; the
# matching edition of each is linked.  QV_GRAY tells the sources which edition they build.
#
# Sources that do not depend on the pixel layout are listed under COMMON (or the whole folder
# with ALL_COMMON): they are compiled once, without QV_GRAY, into qv_<name>_common, which both
# editions' libraries link.  A common source that reaches the pixel layout fails to compile
# (foundation/edition.h insists on QV_GRAY, -Wundef catches `#if QV_GRAY`), so a source moves to
# the list only when it compiles there.  Every source not listed stays per edition.
#
# Sources listed in cmake/QvEditionFreeObjects.cmake do not depend on the pixel layout either but
# call the edition libraries' code: they compile once, into the object library
# qv_<name>_objects, whose objects go into both editions' libraries.
#
# Each subsystem records its folder and its direct DEPS; the layering test reads them (see
# tests/layering).

include(${CMAKE_CURRENT_LIST_DIR}/QvEditionFreeObjects.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QvProgramUnity.cmake)
list(TRANSFORM QV_EDITION_FREE_OBJECTS PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)

set(QV_EDITIONS color gray)
set_property(GLOBAL PROPERTY QV_SUBSYSTEMS "")
set_property(GLOBAL PROPERTY QV_LAYERS "")

function(qv_edition_defs target edition)
  if(edition STREQUAL "gray")
    target_compile_definitions(${target} PUBLIC QV_GRAY=1)
  else()
    target_compile_definitions(${target} PUBLIC QV_GRAY=0)
  endif()
endfunction()

function(qv_subsystem)
  cmake_parse_arguments(QS "ALL_COMMON" "NAME" "DEPS;LIBS;SOURCES;COMMON" ${ARGN})
  if(QS_SOURCES)
    set(srcs ${QS_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(common "")
  if(QS_ALL_COMMON)
    set(common ${srcs})
  else()
    foreach(c IN LISTS QS_COMMON)
      list(APPEND common ${CMAKE_CURRENT_SOURCE_DIR}/${c})
    endforeach()
  endif()
  foreach(c IN LISTS common)
    list(FIND srcs ${c} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "qv_subsystem(${QS_NAME}): common source ${c} is not in the folder")
    endif()
    list(REMOVE_ITEM srcs ${c})
  endforeach()

  set(common_target "")
  if(common)
    set(common_target qv_${QS_NAME}_common)
    add_library(${common_target} STATIC ${common})
    target_include_directories(${common_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${common_target} PRIVATE -Wundef)
    target_link_libraries(${common_target} PUBLIC qv_platform ${QS_LIBS})
    foreach(d IN LISTS QS_DEPS)
      if(TARGET qv_${d}_common)
        target_link_libraries(${common_target} PUBLIC qv_${d}_common)
      endif()
    endforeach()
  endif()

  # Compiled once with the colour edition's usage requirements less QV_GRAY (the options come
  # after the definitions on the command line).
  set(objects "")
  foreach(s IN LISTS srcs)
    get_filename_component(real ${s} REALPATH)
    foreach(f IN LISTS QV_EDITION_FREE_OBJECTS)
      get_filename_component(listed ${f} REALPATH)
      if(real STREQUAL listed)
        list(APPEND objects ${s})
      endif()
    endforeach()
  endforeach()
  set(objects_target "")
  if(objects)
    list(REMOVE_ITEM srcs ${objects})
    set(objects_target qv_${QS_NAME}_objects)
    add_library(${objects_target} OBJECT ${objects})
    target_compile_options(${objects_target} PRIVATE -UQV_GRAY -Werror=undef)
    target_link_libraries(${objects_target} PRIVATE ${common_target} qv_platform ${QS_LIBS})
    foreach(d IN LISTS QS_DEPS)
      target_link_libraries(${objects_target} PRIVATE qv_${d}_color)
    endforeach()
    # Qt's meta-object code for the classes these sources define.
    foreach(o IN LISTS objects)
      get_filename_component(dir ${o} DIRECTORY)
      get_filename_component(base ${o} NAME_WE)
      set(texts "")
      file(READ ${o} text)
      string(APPEND texts "${text}")
      if(EXISTS ${dir}/${base}.h)
        file(READ ${dir}/${base}.h text)
        string(APPEND texts "${text}")
      endif()
      if(texts MATCHES "Q_OBJECT")
        set_target_properties(${objects_target} PROPERTIES AUTOMOC ON)
      endif()
    endforeach()
  endif()

  foreach(ed IN LISTS QV_EDITIONS)
    set(t qv_${QS_NAME}_${ed})
    if(objects_target)
      add_library(${t} STATIC ${srcs} $<TARGET_OBJECTS:${objects_target}>)
      set(scope PUBLIC)
    elseif(srcs)
      add_library(${t} STATIC ${srcs})
      set(scope PUBLIC)
    else()
      # A folder with no per-edition sources (or none written yet).
      add_library(${t} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${t} ${scope} ${PROJECT_SOURCE_DIR})
    if(ed STREQUAL "gray")
      target_compile_definitions(${t} ${scope} QV_GRAY=1)
    else()
      target_compile_definitions(${t} ${scope} QV_GRAY=0)
    endif()
    target_link_libraries(${t} ${scope} ${common_target} qv_platform ${QS_LIBS})
    foreach(d IN LISTS QS_DEPS)
      target_link_libraries(${t} ${scope} qv_${d}_${ed})
    endforeach()
  endforeach()
  qv_program_unity("${srcs};${common};${objects}" ${common_target} ${objects_target} qv_${QS_NAME}_color
                   qv_${QS_NAME}_gray)
  set_property(GLOBAL APPEND PROPERTY QV_SUBSYSTEMS ${QS_NAME})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # Every subsystem links the platform layer.
  string(REPLACE ";" "," deps_text "platform;${QS_DEPS}")
  set_property(GLOBAL APPEND PROPERTY QV_LAYERS "${QS_NAME}|${folder}|${deps_text}")
endfunction()
