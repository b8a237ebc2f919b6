# Run by CPack on the staged install, before it packs: the client and the CA
# it stages must be the ones the build's settings name. A tree configured with
# other settings but not built again would otherwise pack a client that still
# talks to the old address.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(client ${staged}/bin/unit4-client)
set(rebuild "build it first: cmake --build ${CPACK_CLIENT_BINARY_DIR} --target package")

function(refuse what)
  message(FATAL_ERROR "package: ${what}; ${rebuild}")
endfunction()

if(NOT EXISTS ${client})
  refuse("no client was staged at ${client}")
endif()
# The settings reach the client through generated files, rewritten when a
# setting changes: a client linked before them was built with other settings.
foreach(settings ${CPACK_CLIENT_SETTINGS_FILES})
  if(${settings} IS_NEWER_THAN ${CPACK_CLIENT_BUILT})
    refuse("the client ${CPACK_CLIENT_BUILT} is older than its settings (${settings})")
  endif()
endforeach()
# The address stands whole among the client's strings.
string(REGEX REPLACE "([].[*+?^$()|\\])" "\\\\\\1" url_pattern "${CPACK_CLIENT_DISCOVERY_URL}")
file(STRINGS ${client} url_found REGEX "^${url_pattern}$" LIMIT_COUNT 1)
if(NOT url_found)
  refuse("the client was not built for the discovery address ${CPACK_CLIENT_DISCOVERY_URL}")
endif()
set(staged_ca ${staged}/${CPACK_CLIENT_DATA_DIR}/ca.pem)
if(CPACK_CLIENT_CA_FILE)
  if(NOT EXISTS ${staged_ca})
    refuse("no CA was staged though the build names ${CPACK_CLIENT_CA_FILE}")
  endif()
  file(SHA256 ${staged_ca} staged_sum)
  file(SHA256 ${CPACK_CLIENT_CA_FILE} named_sum)
  if(NOT staged_sum STREQUAL named_sum)
    refuse("the staged CA is not ${CPACK_CLIENT_CA_FILE}")
  endif()
elseif(EXISTS ${staged_ca})
  refuse("a CA was staged though the build names none")
endif()
