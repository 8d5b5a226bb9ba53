# tq7_matlab_module(VOKDLL): the module built with MATLAB's own
# matlab_add_mex against MATLAB's mex.h (the 64-bit-dimension API), linking
# VOKDLL, and installed with the user-facing files beside it. Needs a successful
# find_package(Matlab) in the caller. Not exercised here: no MATLAB on the
# build machines.
function(tq7_matlab_module vokdll)
  matlab_add_mex(NAME TQ7 SRC ${TQ7_GATEWAY_SOURCES} LINK_TO ${vokdll})
  target_include_directories(TQ7 PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(TQ7 PRIVATE TQ7_HOST_MATLAB)
  install(TARGETS TQ7 LIBRARY DESTINATION . RUNTIME DESTINATION .)
  install(FILES ${TQ7_USER_FILES} DESTINATION .)
endfunction()
