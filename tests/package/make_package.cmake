# Makes the Debian package from the build tree and unpacks it into ROOT, as dpkg would lay it
# out. Run by ctest as the fixture of the package tests:
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=DIR -P make_package.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT} --config ${CONFIG} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}")
endif()
file(GLOB packages ${OUT}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT}, found: ${packages}")
endif()
file(COPY_FILE ${packages} ${OUT}/quillvex.deb)
execute_process(COMMAND dpkg-deb -x ${OUT}/quillvex.deb ${OUT}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
