# The rooms of src/, one folder each, by floor from the bottom up. The main build and the
# fuzz targets' own project both take their sources from here, so a new room is named once.
set(VELMORE_PC_ROOMS pc)
set(VELMORE_ZIP_ROOMS zip)
set(VELMORE_HOST_ROOMS host)
set(VELMORE_ARCHIVER_ROOMS archivers)
set(VELMORE_PROGRAM_ROOMS ui picker app order_form workflows help defaults_editor comments screens)

# Sets out to the .cpp files of the named rooms under root/src, their subfolders included.
function(velmore_room_sources out root)
  set(globs)
  foreach(room ${ARGN})
    list(APPEND globs ${root}/src/${room}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
