# Installs the build into PREFIX (emptied first) and checks that the
# programs, the desktop files and every icon size are there, the icons being
# square RGBA PNGs of their folder's size. Then compiles the MIME database
# of the install, as a package's trigger would.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}):\n${out}${err}")
endif()

foreach(program veltrano veltrano-dump veltrano-tiles)
  if(NOT EXISTS ${PREFIX}/bin/${program} OR IS_DIRECTORY ${PREFIX}/bin/${program})
    message(FATAL_ERROR "${program} is not installed in ${PREFIX}/bin")
  endif()
endforeach()
foreach(file applications/org.veltrano.Veltrano.desktop metainfo/org.veltrano.Veltrano.metainfo.xml
             mime/packages/org.veltrano.Veltrano.xml)
  if(NOT EXISTS ${PREFIX}/share/${file})
    message(FATAL_ERROR "share/${file} is not installed")
  endif()
endforeach()

foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/org.veltrano.Veltrano.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size} px icon: ${icon}")
  endif()
  # PNG signature, then the IHDR chunk: width, height, bit depth, colour type.
  file(READ ${icon} header LIMIT 26 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  string(SUBSTRING "${header}" 50 2 colour_type)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size
     OR NOT colour_type STREQUAL "06")
    message(FATAL_ERROR "${icon}: not a ${size} x ${size} RGBA PNG (header ${header})")
  endif()
endforeach()

execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "update-mime-database refused the installed package:\n${err}")
endif()
