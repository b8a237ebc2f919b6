# Makes the simulator's certificates with openssl into OUT_DIR:
#   ca.pem            the CA that the demo and test builds trust
#   server.pem/.key   the simulator's certificate (IP:127.0.0.1, DNS:localhost), signed by ca.pem
#   other-ca.pem      an unrelated CA, for the test that verification fails
# Run: cmake -DOPENSSL=... -DOUT_DIR=... -P make_certs.cmake
file(MAKE_DIRECTORY ${OUT_DIR})
function(run)
  execute_process(COMMAND ${OPENSSL} ${ARGN} WORKING_DIRECTORY ${OUT_DIR}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl ${ARGN} failed: ${err}")
  endif()
endfunction()

set(ec -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
run(req -x509 ${ec} -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Platform simulator demo CA"
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign")
run(req -x509 ${ec} -keyout other-ca.key -out other-ca.pem -days 3650 -subj "/CN=Unrelated CA"
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign")
run(req -new ${ec} -keyout server.key -out server.csr -subj "/CN=127.0.0.1")
file(WRITE ${OUT_DIR}/server.ext
  "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
run(x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 0x5157 -days 825
    -extfile server.ext -out server.pem)
# Only the server key is needed from here on.
file(REMOVE ${OUT_DIR}/ca.key ${OUT_DIR}/other-ca.key ${OUT_DIR}/server.csr ${OUT_DIR}/server.ext)
